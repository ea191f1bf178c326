#pragma once
// Texts in the user's regional settings and code page.
#include <string>

// The current local date in the short-date format, a blank, and the time in the
// long-time format, as the user's regional settings give them.
std::wstring NowAsRegionalText();
// The system's ANSI code page, both ways; characters it lacks become its default character.
std::wstring AnsiToWide(const std::string& aText);
std::string WideToAnsi(const std::wstring& aText);
