#pragma once
#include <string>

// Fills a one- or two-character text to three characters with "0" in front
// (7 -> 007, 42 -> 042); a text of any other length comes back unchanged.
std::wstring AddLeadingZeros(const std::wstring& aText);
