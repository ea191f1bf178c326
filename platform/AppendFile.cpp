#include "platform/AppendFile.h"

#include <windows.h>

#include <algorithm>

uint32_t TAppendFile::Open(const std::wstring& aPath)
{
    fFile.Reset();
    HANDLE file = CreateFileW(aPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    fFile.Reset(file);
    return 0;
}

uint32_t TAppendFile::Append(const std::string& aBytes)
{
    if (!fFile) return ERROR_INVALID_HANDLE;
    for (size_t written = 0; written < aBytes.size();) {
        DWORD chunk = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(aBytes.size() - written, 1u << 20));
        if (!WriteFile(fFile.Get(), aBytes.data() + written, wanted, &chunk, nullptr)) return GetLastError();
        written += chunk;
    }
    return 0;
}
