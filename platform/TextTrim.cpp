#include "platform/TextTrim.h"

namespace {
bool IsBlank(wchar_t aChar, TBlanks aBlanks)
{
    switch (aBlanks) {
    case TBlanks::Spaces:
        return aChar == L' ';
    case TBlanks::SpacesAndTabs:
        return aChar == L' ' || aChar == L'\t';
    case TBlanks::SpacesAndControls:
        return aChar <= L' ';
    }
    return false;
}
}  // namespace

std::wstring_view TrimmedView(std::wstring_view aText, TBlanks aBlanks)
{
    while (!aText.empty() && IsBlank(aText.front(), aBlanks)) aText.remove_prefix(1);
    while (!aText.empty() && IsBlank(aText.back(), aBlanks)) aText.remove_suffix(1);
    return aText;
}

std::wstring Trimmed(std::wstring_view aText, TBlanks aBlanks)
{
    return std::wstring(TrimmedView(aText, aBlanks));
}
