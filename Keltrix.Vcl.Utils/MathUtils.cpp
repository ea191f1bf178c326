#include "Keltrix.Vcl.Utils/MathUtils.h"

#include "platform/TextConv.h"

#include <algorithm>
#include <iterator>

namespace {
struct CodePointRange {
    char32_t first;
    char32_t last;
};

constexpr CodePointRange kNumberRanges[] = {
#include "Keltrix.Vcl.Utils/UnicodeNumberRanges.inc"
};

bool IsNumberCharacter(char32_t c)
{
    if (c <= 127) return c >= U'0' && c <= U'9';
    auto it = std::upper_bound(std::begin(kNumberRanges), std::end(kNumberRanges), c,
                               [](char32_t value, const CodePointRange& r) { return value < r.first; });
    return it != std::begin(kNumberRanges) && c <= std::prev(it)->last;
}
}

bool MathUtils::IsNumber(std::wstring_view aValue)
{
    if (aValue.empty()) return false;
    for (size_t pos = 0; pos < aValue.size();)
        if (!IsNumberCharacter(NextCodePoint(aValue, pos))) return false;
    return true;
}
