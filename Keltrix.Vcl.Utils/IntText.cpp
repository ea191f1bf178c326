#include "Keltrix.Vcl.Utils/IntText.h"

#include "Keltrix.Vcl.Utils/ConvertError.h"

#include <string>

namespace {
size_t SkipBlanks(std::wstring_view aText, size_t aPos)
{
    while (aPos < aText.size() && aText[aPos] == L' ') ++aPos;
    return aPos;
}

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}
}

std::optional<int32_t> TryDecimalToInt(std::wstring_view aText)
{
    size_t pos = SkipBlanks(aText, 0);
    bool negative = false;
    if (pos < aText.size() && (aText[pos] == L'-' || aText[pos] == L'+')) {
        negative = aText[pos] == L'-';
        ++pos;
    }
    if (pos >= aText.size()) return std::nullopt;
    int64_t value = 0;
    for (; pos < aText.size(); ++pos) {
        if (!IsAsciiDigit(aText[pos])) return std::nullopt;
        value = value * 10 + (aText[pos] - L'0');
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

int32_t DecimalToInt(std::wstring_view aText)
{
    if (auto value = TryDecimalToInt(aText)) return *value;
    throw EConvertError(std::wstring(aText));
}

int32_t LeadingDigitsToInt(std::wstring_view aText)
{
    size_t pos = SkipBlanks(aText, 0);
    bool negative = false;
    if (pos < aText.size() && (aText[pos] == L'-' || aText[pos] == L'+')) {
        negative = aText[pos] == L'-';
        ++pos;
    }
    // Digits past the 32-bit range give 0, like a part without digits: wrapping
    // would turn "4294967454" into 158, a plausible but false build number.
    int64_t value = 0;
    for (; pos < aText.size() && IsAsciiDigit(aText[pos]); ++pos) {
        value = value * 10 + (aText[pos] - L'0');
        if (value > int64_t{INT32_MAX} + 1) return 0;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

std::optional<int32_t> TryIniIntegerToInt(std::wstring_view aText)
{
    if (aText.size() > 2 && aText[0] == L'0' && (aText[1] == L'x' || aText[1] == L'X')) {
        uint64_t value = 0;
        for (size_t pos = 2; pos < aText.size(); ++pos) {
            const int digit = HexDigitValue(aText[pos]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<uint64_t>(digit);
            if (value > UINT32_MAX) return std::nullopt;
        }
        // Eight hex digits cover the whole 32-bit pattern, as in 0xFFFFFFFF for -1.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    return TryDecimalToInt(aText);
}
