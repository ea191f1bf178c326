#include "platform/TextConv.h"

char32_t NextCodePoint(std::wstring_view aText, size_t& aPos)
{
    char32_t c = static_cast<char32_t>(aText[aPos++]);
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0xD800 && c <= 0xDBFF && aPos < aText.size()) {
            const char32_t low = static_cast<char32_t>(aText[aPos]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ++aPos;
                return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            }
        }
    }
    return c;
}

std::string WideToUtf8(std::wstring_view aText)
{
    std::string out;
    out.reserve(aText.size());
    for (size_t i = 0; i < aText.size();) {
        char32_t c = NextCodePoint(aText, i);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {
// Appends aCode as one 16-bit unit, or as a surrogate pair above U+FFFF.
template <typename TUnits>
void AppendUtf16(TUnits& aOut, char32_t aCode)
{
    using TUnit = typename TUnits::value_type;
    if (aCode >= 0x10000) {
        aCode -= 0x10000;
        aOut += static_cast<TUnit>(0xD800 + (aCode >> 10));
        aOut += static_cast<TUnit>(0xDC00 + (aCode & 0x3FF));
        return;
    }
    aOut += static_cast<TUnit>(aCode);
}

void AppendCodePoint(std::wstring& aOut, char32_t aCode)
{
    if constexpr (sizeof(wchar_t) == 2)
        AppendUtf16(aOut, aCode);
    else
        aOut += static_cast<wchar_t>(aCode);
}
}

std::wstring Utf8ToWide(std::string_view aText)
{
    std::wstring out;
    out.reserve(aText.size());
    size_t i = 0;
    while (i < aText.size()) {
        const unsigned char b = static_cast<unsigned char>(aText[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= aText.size()) {  // invalid lead byte or cut short
            AppendCodePoint(out, 0xFFFD);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char t = static_cast<unsigned char>(aText[i + k]);
            if ((t & 0xC0) != 0x80) { valid = false; break; }
            c = (c << 6) | (t & 0x3F);
        }
        if (!valid) { AppendCodePoint(out, 0xFFFD); ++i; continue; }
        AppendCodePoint(out, c);
        i += extra + 1;
    }
    return out;
}

std::u16string WideToUtf16(std::wstring_view aText)
{
    std::u16string out;
    out.reserve(aText.size());
    for (size_t i = 0; i < aText.size();) {
        const char32_t c = NextCodePoint(aText, i);
        AppendUtf16(out, c > 0x10FFFF ? char32_t{0xFFFD} : c);
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view aUnits)
{
    std::wstring out;
    out.reserve(aUnits.size());
    for (size_t i = 0; i < aUnits.size(); ++i) {
        const char16_t unit = aUnits[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < aUnits.size() && aUnits[i + 1] >= 0xDC00 &&
            aUnits[i + 1] <= 0xDFFF) {
            AppendCodePoint(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{aUnits[i + 1]} - 0xDC00));
            ++i;
        } else {
            out += static_cast<wchar_t>(unit);
        }
    }
    return out;
}
