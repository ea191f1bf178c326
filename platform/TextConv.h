#pragma once
#include <string>
#include <string_view>

// Conversions between the wide texts of the program (UTF-16 on Windows, UTF-32
// elsewhere) and UTF-8, for messages and files.
std::string WideToUtf8(std::wstring_view aText);
std::wstring Utf8ToWide(std::string_view aText);

// Walks a wide text by Unicode code point: surrogate pairs on Windows count as one.
// Returns the code point at aPos and advances aPos past it.
char32_t NextCodePoint(std::wstring_view aText, size_t& aPos);

// The UTF-16 code units of a wide text (a code point above U+FFFF becomes a
// surrogate pair where wchar_t is 32 bits wide), and back: a valid pair joins
// into one code point, a lone surrogate stays as it is.
std::u16string WideToUtf16(std::wstring_view aText);
std::wstring Utf16ToWide(std::u16string_view aUnits);
