#include "Logger/Logger.h"

#include "Keltrix.Vcl.Utils/TextLines.h"
#include "platform/FileSystem.h"
#include "platform/LocaleText.h"
#include "platform/RegionalText.h"
#include "platform/WholeFile.h"

namespace {
// The lines of a log file and the encoding it is kept in.
struct TLogText {
    TTextEncoding encoding = TTextEncoding::teAnsi;
    std::vector<std::wstring> lines;
};

TLogText ReadLog(const std::wstring& aFileName)
{
    const std::optional<std::string> bytes = ReadWholeFile(aFileName);
    if (!bytes) throw EInOutError(L"Cannot open file " + aFileName, ERROR_FILE_NOT_FOUND);
    TLogText text;
    size_t markLength = 0;
    text.encoding = DetectTextEncoding(*bytes, markLength);
    const std::string_view body = std::string_view(*bytes).substr(markLength);
    text.lines = SplitLines(text.encoding == TTextEncoding::teAnsi ? AnsiToText(body)
                                                                     : DecodeUnicodeText(body, text.encoding));
    return text;
}

void WriteLog(const std::wstring& aFileName, const TLogText& aText)
{
    const std::wstring joined = JoinLines(aText.lines);
    ReplaceWholeFile(aFileName, aText.encoding == TTextEncoding::teAnsi
                                    ? TextToAnsi(joined)
                                    : ByteOrderMark(aText.encoding) + EncodeUnicodeText(joined, aText.encoding));
}
}  // namespace

const std::wstring TLogger::kHeader = std::wstring(43, L'_') + L" Log File " + std::wstring(43, L'_');
const std::wstring TLogger::kSeparator(63, L'-');

TLogger::TLogger(const std::wstring& aLogFilePath, const std::wstring& aLogFileName)
    : fLogFilePath(aLogFilePath), fLogFileName(aLogFileName)
{
    if (fLogFilePath.empty() || fLogFilePath.back() != L'\\') fLogFilePath += L'\\';
    const std::wstring fileName = LogFileName();
    if (FileExists(fileName)) {
        WriteLog(fileName, ReadLog(fileName));
    } else {
        TLogText text;
        text.lines.push_back(kHeader);
        WriteLog(fileName, text);
    }
}

void TLogger::AddLine()
{
    AppendLine(kSeparator);
}

void TLogger::AddMessage(const std::wstring& aMsg)
{
    AppendLine(NowAsRegionalText() + L"   " + aMsg);
}

void TLogger::AppendLine(const std::wstring& aLine)
{
    const std::wstring fileName = LogFileName();
    TLogText text = ReadLog(fileName);
    text.lines.push_back(aLine);
    WriteLog(fileName, text);
}
