#include "platform/WinError.h"

#include "platform/TextConv.h"

#include <windows.h>

std::wstring SystemErrorMessage(uint32_t aErrorCode)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, aErrorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length != 0 && buffer != nullptr) text.assign(buffer, length);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) text = L"System error " + std::to_wstring(aErrorCode);
    return text;
}

EOSError::EOSError(const std::wstring& aWhat, uint32_t aErrorCode)
    : std::runtime_error(WideToUtf8(aWhat + L": " + SystemErrorMessage(aErrorCode))),
      fErrorCode(aErrorCode)
{
}
