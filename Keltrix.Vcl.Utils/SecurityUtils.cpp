#include "Keltrix.Vcl.Utils/SecurityUtils.h"

#include "Keltrix.Vcl.Utils/AddLeadingZeros.h"
#include "Keltrix.Vcl.Utils/Base64.h"
#include "Keltrix.Vcl.Utils/IntText.h"
#include "Keltrix.Vcl.Utils/TextConv.h"
#include "Keltrix.Vcl.Utils/Utf7.h"

namespace {
std::wstring AsciiToWide(std::string_view aText) { return std::wstring(aText.begin(), aText.end()); }
}

std::wstring SecurityUtils::SimpleStringCrypting(const std::wstring& aString)
{
    std::wstring result;
    for (const char16_t unit : WideToUtf16(aString)) result += AddLeadingZeros(std::to_wstring(unsigned{unit}));
    return result;
}

std::wstring SecurityUtils::SimpleStringDecrypting(const std::wstring& aAsciiCode, bool aFlag)
{
    std::wstring_view digits(aAsciiCode);
    if (aFlag && !digits.empty()) digits.remove_prefix(1);
    std::u16string units;
    for (size_t pos = 0; pos + 3 <= digits.size(); pos += 3)
        units += static_cast<char16_t>(static_cast<uint32_t>(DecimalToInt(digits.substr(pos, 3))) & 0xFFFF);
    return Utf16ToWide(units);
}

std::wstring SecurityUtils::CryptByteString(const std::wstring& aValue)
{
    std::wstring result;
    for (const char byte : EncodeUtf7(WideToUtf16(aValue))) {
        if (!result.empty()) result += L'-';
        result += std::to_wstring(static_cast<unsigned char>(byte));
    }
    return result;
}

std::wstring SecurityUtils::DecryptStringByte(const std::wstring& aValue)
{
    std::string bytes;
    size_t start = 0;
    for (;;) {
        const size_t dash = aValue.find(L'-', start);
        const size_t end = dash == std::wstring::npos ? aValue.size() : dash;
        const int32_t number = DecimalToInt(std::wstring_view(aValue).substr(start, end - start));
        bytes += static_cast<char>(static_cast<uint32_t>(number) & 0xFF);
        if (dash == std::wstring::npos) break;
        start = dash + 1;
    }
    return Utf16ToWide(DecodeUtf7(bytes));
}

std::wstring SecurityUtils::ToBase64String(const std::wstring& aValue)
{
    return AsciiToWide(EncodeBase64Lines(WideToUtf8(aValue)));
}

std::wstring SecurityUtils::FromBase64String(const std::wstring& aValue)
{
    // Only ASCII characters can be Base64 letters; any other character is foreign
    // as a whole and skipped, never read by its low byte.
    std::string ascii;
    ascii.reserve(aValue.size());
    for (const wchar_t c : aValue)
        if (static_cast<uint32_t>(c) < 0x80) ascii += static_cast<char>(c);
    return Utf8ToWide(DecodeBase64Lenient(ascii));
}
