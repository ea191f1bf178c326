#pragma once
#include <string>
#include <string_view>

// Texts by the rules of the user's locale and the system's ANSI code page.
std::wstring UpperCaseText(std::wstring aText);
std::wstring LowerCaseText(std::wstring aText);
// Each byte (or double-byte character) as the ANSI code page reads it.
std::wstring AnsiToText(std::string_view aBytes);
// Characters the ANSI code page lacks become its default character.
std::string TextToAnsi(std::wstring_view aText);
