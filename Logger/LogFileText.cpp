#include "Logger/LogFileText.h"

#include "Keltrix.Vcl.Utils/TextConv.h"
#include "platform/RegionalText.h"

namespace {
const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf16LEMark = "\xFF\xFE";
const std::string kUtf16BEMark = "\xFE\xFF";

bool StartsWith(const std::string& aBytes, const std::string& aPrefix)
{
    return aBytes.compare(0, aPrefix.size(), aPrefix) == 0;
}

std::wstring FromUtf16(const std::string& aBytes, size_t aStart, bool aBigEndian)
{
    std::wstring text;
    for (size_t i = aStart; i + 1 < aBytes.size(); i += 2) {
        const unsigned char first = static_cast<unsigned char>(aBytes[i]);
        const unsigned char second = static_cast<unsigned char>(aBytes[i + 1]);
        text.push_back(static_cast<wchar_t>(aBigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return text;
}

std::string ToUtf16(const std::wstring& aText, bool aBigEndian)
{
    std::string bytes;
    bytes.reserve(aText.size() * 2);
    for (wchar_t c : aText) {
        const char high = static_cast<char>((static_cast<unsigned>(c) >> 8) & 0xFF);
        const char low = static_cast<char>(static_cast<unsigned>(c) & 0xFF);
        bytes.push_back(aBigEndian ? high : low);
        bytes.push_back(aBigEndian ? low : high);
    }
    return bytes;
}

std::vector<std::wstring> SplitLines(const std::wstring& aText)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    for (size_t i = 0; i < aText.size(); ++i) {
        const wchar_t c = aText[i];
        if (c == L'\r' || c == L'\n') {
            lines.push_back(line);
            line.clear();
            if (c == L'\r' && i + 1 < aText.size() && aText[i + 1] == L'\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}
}  // namespace

TLogFileText DecodeLogFile(const std::string& aBytes)
{
    TLogFileText result;
    std::wstring text;
    if (StartsWith(aBytes, kUtf8Mark)) {
        result.Encoding = TTextEncoding::Utf8;
        text = Utf8ToWide(aBytes.substr(kUtf8Mark.size()));
    } else if (StartsWith(aBytes, kUtf16LEMark)) {
        result.Encoding = TTextEncoding::Utf16LE;
        text = FromUtf16(aBytes, 2, false);
    } else if (StartsWith(aBytes, kUtf16BEMark)) {
        result.Encoding = TTextEncoding::Utf16BE;
        text = FromUtf16(aBytes, 2, true);
    } else {
        text = AnsiToWide(aBytes);
    }
    result.Lines = SplitLines(text);
    return result;
}

std::string EncodeLogFile(const TLogFileText& aText)
{
    std::wstring text;
    for (const std::wstring& line : aText.Lines) text += line + L"\r\n";
    switch (aText.Encoding) {
    case TTextEncoding::Utf8: return kUtf8Mark + WideToUtf8(text);
    case TTextEncoding::Utf16LE: return kUtf16LEMark + ToUtf16(text, false);
    case TTextEncoding::Utf16BE: return kUtf16BEMark + ToUtf16(text, true);
    case TTextEncoding::Ansi: break;
    }
    return WideToAnsi(text);
}
