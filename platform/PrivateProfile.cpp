#include "platform/PrivateProfile.h"

#include "platform/WinError.h"

#include <windows.h>

namespace {
constexpr DWORD kValueBufferChars = 2048;
}

std::wstring ReadIniValue(const std::wstring& aFilePath, const std::wstring& aSection,
                               const std::wstring& aKey, const std::wstring& aDefault)
{
    wchar_t buffer[kValueBufferChars];
    const DWORD length = GetPrivateProfileStringW(aSection.c_str(), aKey.c_str(), aDefault.c_str(), buffer,
                                                  kValueBufferChars, aFilePath.c_str());
    return std::wstring(buffer, length);
}

void WriteIniValue(const std::wstring& aFilePath, const std::wstring& aSection, const std::wstring& aKey,
                        const std::wstring& aValue)
{
    if (!WritePrivateProfileStringW(aSection.c_str(), aKey.c_str(), aValue.c_str(), aFilePath.c_str()))
        throw EOSError(L"Cannot write '" + aKey + L"' to " + aFilePath, GetLastError());
}
