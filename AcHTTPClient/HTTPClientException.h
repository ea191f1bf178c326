#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// Why a download failed; logged as the decimal text of the ordinal.
enum class THTTPClientErrorCode : uint8_t { ecFileAlreadyExist, ecServerError, ecRenamingError, ecUnidefinedError };

// The download client's own failures, with a message and a code.
class THTTPClientException : public std::runtime_error {
public:
    THTTPClientException(const std::wstring& Msg, THTTPClientErrorCode aErrorCode);
    const std::wstring& Message() const { return fMessage; }
    THTTPClientErrorCode ErrorCode() const { return fErrorCode; }

private:
    std::wstring fMessage;
    THTTPClientErrorCode fErrorCode;
};
