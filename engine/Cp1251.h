#pragma once
#include <string>
#include <string_view>

// Decodes text in Windows code page 1251 (Cyrillic), the ANSI code page of the
// systems the product runs on, whatever the code page of the current system.
std::wstring DecodeCp1251(std::string_view aBytes);

// Text of the product's list and manifest files: code page 1251, or UTF-8 when
// the text starts with the UTF-8 byte-order mark. The mark is an addition to the
// platform's own reader: a manifest saved again by an editor in UTF-8 would
// otherwise lose its first section, and no 1251 text of ours starts with the
// three bytes "ï»¿".
std::wstring DecodeProductText(std::string_view aBytes);
