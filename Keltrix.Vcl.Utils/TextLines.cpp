#include "Keltrix.Vcl.Utils/TextLines.h"

#include "Keltrix.Vcl.Utils/TextConv.h"

TTextEncoding DetectTextEncoding(std::string_view aBytes, size_t& outMarkLength)
{
    for (const TTextEncoding encoding : {TTextEncoding::teUtf8, TTextEncoding::teUtf16LE, TTextEncoding::teUtf16BE}) {
        const std::string mark = ByteOrderMark(encoding);
        if (aBytes.substr(0, mark.size()) == mark) {
            outMarkLength = mark.size();
            return encoding;
        }
    }
    outMarkLength = 0;
    return TTextEncoding::teAnsi;
}

std::string ByteOrderMark(TTextEncoding aEncoding)
{
    switch (aEncoding) {
    case TTextEncoding::teUtf8: return "\xEF\xBB\xBF";
    case TTextEncoding::teUtf16LE: return "\xFF\xFE";
    case TTextEncoding::teUtf16BE: return "\xFE\xFF";
    case TTextEncoding::teAnsi: break;
    }
    return {};
}

std::wstring DecodeUnicodeText(std::string_view aBytes, TTextEncoding aEncoding)
{
    if (aEncoding == TTextEncoding::teUtf8) return Utf8ToWide(aBytes);
    const bool bigEndian = aEncoding == TTextEncoding::teUtf16BE;
    std::u16string units;
    units.reserve(aBytes.size() / 2);
    for (size_t i = 0; i + 1 < aBytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(aBytes[i]);
        const auto second = static_cast<unsigned char>(aBytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return Utf16ToWide(units);
}

std::string EncodeUnicodeText(std::wstring_view aText, TTextEncoding aEncoding)
{
    if (aEncoding == TTextEncoding::teUtf8) return WideToUtf8(aText);
    const bool bigEndian = aEncoding == TTextEncoding::teUtf16BE;
    std::string bytes;
    for (const char16_t unit : WideToUtf16(aText)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::vector<std::wstring> SplitLines(std::wstring_view aText)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < aText.size()) {
        const size_t end = aText.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) {
            lines.emplace_back(aText.substr(start));
            break;
        }
        lines.emplace_back(aText.substr(start, end - start));
        start = end + (aText[end] == L'\r' && end + 1 < aText.size() && aText[end + 1] == L'\n' ? 2 : 1);
    }
    return lines;
}

std::wstring JoinLines(const std::vector<std::wstring>& aLines)
{
    std::wstring text;
    for (const std::wstring& line : aLines) text += line + L"\r\n";
    return text;
}
