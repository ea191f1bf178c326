#pragma once
#include <string>
#include <string_view>
#include <vector>

// Text files as lists of lines: the encoding a file's byte-order mark shows,
// and the split into lines and back.

enum class TTextEncoding { teAnsi, teUtf8, teUtf16LE, teUtf16BE };

// The encoding named by the byte-order mark at the start of aBytes (teAnsi
// when there is none) and the mark's length in bytes.
TTextEncoding DetectTextEncoding(std::string_view aBytes, size_t& outMarkLength);

// Texts in one of the Unicode encodings, without byte-order mark.
std::wstring DecodeUnicodeText(std::string_view aBytes, TTextEncoding aEncoding);
std::string EncodeUnicodeText(std::wstring_view aText, TTextEncoding aEncoding);
// The byte-order mark of a Unicode encoding; empty for teAnsi.
std::string ByteOrderMark(TTextEncoding aEncoding);

// Lines end at CR LF, at a lone CR or at a lone LF; a break at the very end
// starts no further line, so the empty text has no lines.
std::vector<std::wstring> SplitLines(std::wstring_view aText);
// Every line followed by CR LF.
std::wstring JoinLines(const std::vector<std::wstring>& aLines);
