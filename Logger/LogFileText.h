#pragma once
// The lines of a text file and the encoding they came in, so that a file can be
// written back as it was read: a byte-order mark selects UTF-8, UTF-16 LE or
// UTF-16 BE; without one the system's ANSI code page applies.
#include <string>
#include <vector>

enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct TLogFileText {
    TTextEncoding Encoding = TTextEncoding::Ansi;
    std::vector<std::wstring> Lines;
};

// Lines end at CR LF, LF or CR; a last line without an ending still counts.
TLogFileText DecodeLogFile(const std::string& aBytes);
// Every line followed by CR LF, with the byte-order mark of the encoding.
std::string EncodeLogFile(const TLogFileText& aText);
