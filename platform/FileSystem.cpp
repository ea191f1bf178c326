#include "platform/FileSystem.h"

#include "platform/WinError.h"

#include <windows.h>

bool FileExists(const std::wstring& aFileName)
{
    const DWORD attributes = GetFileAttributesW(aFileName.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

uint32_t MoveFileNoReplace(const std::wstring& aFrom, const std::wstring& aTo)
{
    return MoveFileW(aFrom.c_str(), aTo.c_str()) ? 0 : GetLastError();
}

void DeleteFileOrRaise(const std::wstring& aFileName)
{
    if (!DeleteFileW(aFileName.c_str())) throw EOSError(L"Cannot delete " + aFileName, GetLastError());
}

void DeleteFileQuietly(const std::wstring& aFileName)
{
    DeleteFileW(aFileName.c_str());
}

std::vector<std::wstring> SubfolderPaths(const std::wstring& aFolder)
{
    std::vector<std::wstring> result;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((aFolder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return result;
        throw EOSError(L"Cannot list " + aFolder, error);
    }
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L"..")
            result.push_back(aFolder + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return result;
}

uint32_t TickCountMs()
{
    return GetTickCount();
}
