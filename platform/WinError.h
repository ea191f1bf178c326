#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// The system's own message for a Win32 error code, without the trailing line break.
std::wstring SystemErrorMessage(uint32_t aErrorCode);

// An operating-system call failed; carries the call's error code and the
// system's message for it.
class EOSError : public std::runtime_error {
public:
    EOSError(const std::wstring& aWhat, uint32_t aErrorCode);
    uint32_t ErrorCode() const { return fErrorCode; }

private:
    uint32_t fErrorCode;
};
