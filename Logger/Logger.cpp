#include "Logger/Logger.h"

#include "Logger/LogFileText.h"
#include "platform/FileSystem.h"
#include "platform/RegionalText.h"
#include "platform/WholeFile.h"

const std::wstring TLogger::kHeader = std::wstring(43, L'_') + L" Log File " + std::wstring(43, L'_');
const std::wstring TLogger::kSeparator(63, L'-');

TLogger::TLogger(const std::wstring& aLogFilePath, const std::wstring& aLogFileName)
    : fLogFilePath(aLogFilePath), fLogFileName(aLogFileName)
{
    if (fLogFilePath.empty() || fLogFilePath.back() != L'\\') fLogFilePath += L'\\';
    const std::wstring fileName = LogFileName();
    if (FileExists(fileName)) {
        WriteWholeFile(fileName, EncodeLogFile(DecodeLogFile(ReadWholeFile(fileName))));
    } else {
        TLogFileText text;
        text.Lines.push_back(kHeader);
        WriteWholeFile(fileName, EncodeLogFile(text));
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
    TLogFileText text = DecodeLogFile(ReadWholeFile(fileName));
    text.Lines.push_back(aLine);
    WriteWholeFile(fileName, EncodeLogFile(text));
}
