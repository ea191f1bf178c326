#pragma once
#include <string>
#include <string_view>

// Letter case as the product's names need it: the letters of code page 1251,
// Latin and Cyrillic (with Ё, Ґ and the other letters beyond А-я). Names of
// INI sections and keys and file names on the install platform match so.
wchar_t FoldCase(wchar_t aChar);
bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b);
// aText with every letter folded: equal for names that EqualIgnoringCase finds equal.
std::wstring FoldedText(std::wstring_view aText);
