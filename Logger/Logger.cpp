#include "Logger/Logger.h"

#include "Keltrix.Vcl.Utils/TextFile.h"
#include "platform/FileSystem.h"
#include "platform/RegionalText.h"

namespace {
TTextFile ReadLog(const std::wstring& aFileName)
{
    std::optional<TTextFile> text = ReadTextFile(aFileName);
    if (!text) throw EInOutError(L"Cannot open file " + aFileName, ERROR_FILE_NOT_FOUND);
    return std::move(*text);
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
        WriteTextFile(fileName, ReadLog(fileName));
    } else {
        TTextFile text;
        text.lines.push_back(kHeader);
        WriteTextFile(fileName, text);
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
    TTextFile text = ReadLog(fileName);
    text.lines.push_back(aLine);
    WriteTextFile(fileName, text);
}
