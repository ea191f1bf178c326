#pragma once
// A text file read as lines and written back in the encoding it came in: a
// byte-order mark selects UTF-8 or UTF-16, otherwise the ANSI code page applies.
#include "Keltrix.Vcl.Utils/TextLines.h"

#include <optional>
#include <string>
#include <vector>

struct TTextFile {
    TTextEncoding encoding = TTextEncoding::teAnsi;
    std::vector<std::wstring> lines;
};

// Nothing when the file does not exist; EOSError when it cannot be read.
std::optional<TTextFile> ReadTextFile(const std::wstring& aPath);
// Every line followed by CR LF, after the encoding's byte-order mark. Raises EOSError.
void WriteTextFile(const std::wstring& aPath, const TTextFile& aText);
