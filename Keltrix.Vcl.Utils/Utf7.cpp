#include "Keltrix.Vcl.Utils/Utf7.h"

#include "Keltrix.Vcl.Utils/Base64.h"

#include <cstdint>

namespace {
bool IsWrittenDirectly(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
    switch (c) {
    case u'\'': case u'(': case u')': case u',': case u'-': case u'.': case u'/': case u':': case u'?':
    case u' ': case u'\t': case u'\r': case u'\n':
        return true;
    default:
        return false;
    }
}
}

std::string EncodeUtf7(std::u16string_view aUnits)
{
    std::string out;
    size_t i = 0;
    while (i < aUnits.size()) {
        const char16_t c = aUnits[i];
        if (IsWrittenDirectly(c)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == u'+') {
            out += "+-";
            ++i;
            continue;
        }
        out += '+';
        uint32_t bits = 0;
        int bitCount = 0;
        for (; i < aUnits.size() && !IsWrittenDirectly(aUnits[i]) && aUnits[i] != u'+'; ++i) {
            bits = (bits << 16) | aUnits[i];
            bitCount += 16;
            while (bitCount >= 6) {
                bitCount -= 6;
                out += kBase64Alphabet[(bits >> bitCount) & 0x3F];
            }
            bits &= (1u << bitCount) - 1;
        }
        if (bitCount > 0) out += kBase64Alphabet[(bits << (6 - bitCount)) & 0x3F];
        // Always closed, so that a following "-" or Base64 letter is never read as part of the run.
        out += '-';
    }
    return out;
}

std::u16string DecodeUtf7(std::string_view aBytes)
{
    std::u16string out;
    size_t i = 0;
    while (i < aBytes.size()) {
        const unsigned char c = static_cast<unsigned char>(aBytes[i++]);
        if (c != '+') {
            out += c < 0x80 ? static_cast<char16_t>(c) : u'\xFFFD';
            continue;
        }
        uint32_t bits = 0;
        int bitCount = 0;
        bool anyBase64 = false;
        for (; i < aBytes.size(); ++i) {
            const int value = Base64Value(static_cast<unsigned char>(aBytes[i]));
            if (value < 0) break;
            anyBase64 = true;
            bits = (bits << 6) | static_cast<uint32_t>(value);
            bitCount += 6;
            if (bitCount >= 16) {
                bitCount -= 16;
                out += static_cast<char16_t>((bits >> bitCount) & 0xFFFF);
            }
            bits &= (1u << bitCount) - 1;
        }
        if (i < aBytes.size() && aBytes[i] == '-') {
            if (!anyBase64) out += u'+';
            ++i;
        }
    }
    return out;
}
