#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// Why an update file is unusable; logged as the decimal text of the ordinal.
enum class TDownloadErrorCode : uint8_t { decFileNotDownloaded, decConfigFileCorrupted, decCancelledByUser };

class TDownloadException : public std::runtime_error {
public:
    TDownloadException(const std::wstring& Msg, TDownloadErrorCode aErrorCode);
    const std::wstring& Message() const { return fMessage; }
    TDownloadErrorCode ErrorCode() const { return fErrorCode; }

private:
    std::wstring fMessage;
    TDownloadErrorCode fErrorCode;
};
