#include "Keltrix.Vcl.Utils/TextFile.h"

#include "platform/LocaleText.h"
#include "platform/WholeFile.h"

std::optional<TTextFile> ReadTextFile(const std::wstring& aPath)
{
    const std::optional<std::string> bytes = ReadWholeFile(aPath);
    if (!bytes) return std::nullopt;
    TTextFile text;
    size_t markLength = 0;
    text.encoding = DetectTextEncoding(*bytes, markLength);
    const std::string_view body = std::string_view(*bytes).substr(markLength);
    text.lines = SplitLines(text.encoding == TTextEncoding::teAnsi ? AnsiToText(body)
                                                                     : DecodeUnicodeText(body, text.encoding));
    return text;
}

void WriteTextFile(const std::wstring& aPath, const TTextFile& aText)
{
    const std::wstring joined = JoinLines(aText.lines);
    ReplaceWholeFile(aPath, aText.encoding == TTextEncoding::teAnsi
                                ? TextToAnsi(joined)
                                : ByteOrderMark(aText.encoding) + EncodeUnicodeText(joined, aText.encoding));
}
