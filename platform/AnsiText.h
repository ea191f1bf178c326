#pragma once
#include <string>
#include <string_view>

// aText in the system's ANSI code page; characters it lacks become its default character.
std::string WideToAnsiCodePage(std::wstring_view aText);
