#include "platform/FileRemoval.h"

#include <windows.h>

uint32_t RemoveEmptyFolder(const std::wstring& aPath)
{
    return RemoveDirectoryW(aPath.c_str()) ? 0 : GetLastError();
}

uint32_t DeleteFileForcibly(const std::wstring& aPath)
{
    if (DeleteFileW(aPath.c_str())) return 0;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return error;
    SetFileAttributesW(aPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileW(aPath.c_str()) ? 0 : GetLastError();
}

bool DeleteAtRestart(const std::wstring& aPath)
{
    return MoveFileExW(aPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}
