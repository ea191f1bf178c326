#pragma once
#include <string>
#include <string_view>
#include <vector>

// The file list "resinfo.ini": one archive file name a line, in the order of
// installation, in code page 1251.

// Splits the list's bytes into names. CR LF, CR or LF ends a line; empty lines
// name nothing and are left out. A UTF-8 byte-order mark switches to UTF-8.
std::vector<std::wstring> ParseFileList(std::string_view aBytes);

// Reads and splits the list file; a missing or unreadable file gives no names.
std::vector<std::wstring> ReadFileList(const std::wstring& aFilePath);
