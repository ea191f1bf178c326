#include "AcHTTPClient/ContentRange.h"

#include <cwctype>

int64_t ContentRangeStart(const std::wstring& aValue)
{
    size_t pos = 0;
    while (pos < aValue.size() && aValue[pos] == L' ') ++pos;
    const std::wstring unit = L"bytes";
    if (aValue.size() - pos < unit.size()) return -1;
    for (size_t i = 0; i < unit.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(aValue[pos + i])) != unit[i]) return -1;
    pos += unit.size();
    if (pos >= aValue.size() || (aValue[pos] != L' ' && aValue[pos] != L'=')) return -1;
    while (pos < aValue.size() && (aValue[pos] == L' ' || aValue[pos] == L'=')) ++pos;
    int64_t start = 0;
    size_t digits = 0;
    for (; pos < aValue.size() && aValue[pos] >= L'0' && aValue[pos] <= L'9' && digits < 18; ++pos, ++digits)
        start = start * 10 + (aValue[pos] - L'0');
    if (digits == 0 || pos >= aValue.size() || aValue[pos] != L'-') return -1;
    return start;
}
