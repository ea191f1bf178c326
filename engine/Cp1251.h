#pragma once
#include <string>
#include <string_view>

// Decodes text in Windows code page 1251 (Cyrillic), the ANSI code page of the
// systems the product runs on, whatever the code page of the current system.
std::wstring DecodeCp1251(std::string_view aBytes);

// Text of the product's list and manifest files: code page 1251, or UTF-8 when
// the text starts with the UTF-8 byte-order mark.
std::wstring DecodeProductText(std::string_view aBytes);
