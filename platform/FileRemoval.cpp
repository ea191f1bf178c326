#include "platform/FileRemoval.h"

#include <windows.h>

bool DeleteAtRestart(const std::wstring& aPath)
{
    return MoveFileExW(aPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

TKernelHandle OpenForDeletion(const std::wstring& aPath, uint32_t& aError)
{
    TKernelHandle file(CreateFileW(aPath.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        aError = GetLastError();
        file.Release();
    }
    return file;
}
