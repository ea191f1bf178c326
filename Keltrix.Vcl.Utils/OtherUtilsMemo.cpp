#include "Keltrix.Vcl.Utils/OtherUtils.h"

#include "Keltrix.Vcl.Utils/TextLines.h"
#include "platform/ControlText.h"
#include "platform/LocaleText.h"
#include "platform/WholeFile.h"

#include <exception>

namespace {
// The ANSI code page, unless it would lose characters of aText (then UTF-8).
TTextEncoding EncodingForAnsiFile(const std::wstring& aText)
{
    return AnsiToText(TextToAnsi(aText)) == aText ? TTextEncoding::teAnsi : TTextEncoding::teUtf8;
}
}

bool OtherUtils::SaveMemoToFile(HWND aMemo, const std::wstring& aFileNameWithPath)
{
    try {
        std::vector<std::wstring> lines;
        TTextEncoding encoding = TTextEncoding::teAnsi;
        if (const auto bytes = ReadWholeFile(aFileNameWithPath)) {
            size_t markLength = 0;
            encoding = DetectTextEncoding(*bytes, markLength);
            const std::string_view body = std::string_view(*bytes).substr(markLength);
            lines = SplitLines(encoding == TTextEncoding::teAnsi ? AnsiToText(body) : DecodeUnicodeText(body, encoding));
        }
        for (std::wstring& line : SplitLines(ControlText(aMemo))) lines.push_back(std::move(line));
        const std::wstring text = JoinLines(lines);
        if (encoding == TTextEncoding::teAnsi) encoding = EncodingForAnsiFile(text);
        const std::string bytes = encoding == TTextEncoding::teAnsi ? TextToAnsi(text)
                                                                     : ByteOrderMark(encoding) + EncodeUnicodeText(text, encoding);
        ReplaceWholeFile(aFileNameWithPath, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
