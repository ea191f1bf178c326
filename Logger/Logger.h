#pragma once
// Appends time-stamped lines to a plain-text log. The file is not held open:
// each line reads the whole file, adds itself and writes the file back, keeping
// the file's encoding. File-system failures reach the caller unchanged.
#include <string>

class TLogger {
public:
    // Creates the file with the header line when it does not exist.
    TLogger(const std::wstring& aLogFilePath, const std::wstring& aLogFileName);

    void Info(const std::wstring& aMsg) { AddMessage(L"Info: " + aMsg); }
    void Warn(const std::wstring& aMsg) { AddMessage(L"Warning: " + aMsg); }
    void Error(const std::wstring& aMsg) { AddMessage(L"Error: " + aMsg); }
    // The separator line.
    void AddLine();
    // The local date and time, three blanks, and aMsg.
    void AddMessage(const std::wstring& aMsg);

    std::wstring LogFileName() const { return fLogFilePath + fLogFileName; }

    static const std::wstring kHeader;
    static const std::wstring kSeparator;

private:
    void AppendLine(const std::wstring& aLine);

    std::wstring fLogFilePath;
    std::wstring fLogFileName;
};
