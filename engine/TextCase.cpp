#include "engine/TextCase.h"

wchar_t FoldCase(wchar_t c)
{
    if (c >= L'A' && c <= L'Z') return c + (L'a' - L'A');
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;  // А-Я
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;  // Ѐ-Џ: Ё, Ђ, Є, І, Ї, Ў ...
    if (c == 0x0490) return 0x0491;                   // Ґ
    return c;
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

std::wstring FoldedText(std::wstring_view aText)
{
    std::wstring folded(aText);
    for (wchar_t& c : folded) c = FoldCase(c);
    return folded;
}
