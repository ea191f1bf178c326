#include "platform/Files.h"

#include "platform/OwnedHandle.h"

#include <windows.h>

namespace {
struct TFindHandleTraits {
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(HANDLE aHandle) { FindClose(aHandle); }
};
using TFindHandle = TOwnedHandle<HANDLE, TFindHandleTraits>;

uint32_t ResultOf(BOOL aSucceeded)
{
    return aSucceeded ? 0 : GetLastError();
}
}  // namespace

bool FileExists(const std::wstring& aPath)
{
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::wstring& aPath)
{
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolderTree(const std::wstring& aPath)
{
    std::wstring folder = aPath;
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (folder.empty() || FolderExists(folder)) return !folder.empty();
    const size_t parentEnd = folder.find_last_of(L"\\/");
    // Stops at a drive ("D:") or a share root, which cannot be created.
    if (parentEnd != std::wstring::npos && parentEnd > 0) CreateFolderTree(folder.substr(0, parentEnd));
    return CreateDirectoryW(folder.c_str(), nullptr) || FolderExists(folder);
}

uint32_t DeleteFileAt(const std::wstring& aPath)
{
    return ResultOf(DeleteFileW(aPath.c_str()));
}

uint32_t CopyFileNoReplace(const std::wstring& aSource, const std::wstring& aTarget)
{
    return ResultOf(CopyFileW(aSource.c_str(), aTarget.c_str(), /*bFailIfExists=*/TRUE));
}

uint32_t MoveFileNoReplace(const std::wstring& aSource, const std::wstring& aTarget)
{
    return ResultOf(MoveFileExW(aSource.c_str(), aTarget.c_str(), MOVEFILE_COPY_ALLOWED));
}

bool SetCurrentFolder(const std::wstring& aFolder)
{
    return SetCurrentDirectoryW(aFolder.c_str()) != FALSE;
}

std::wstring CurrentFolder()
{
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    folder.resize(GetCurrentDirectoryW(length, folder.data()));
    return folder;
}

std::vector<TFolderEntry> ListFolderEntries(const std::wstring& aPattern)
{
    std::vector<TFolderEntry> entries;
    WIN32_FIND_DATAW data;
    TFindHandle find(FindFirstFileW(aPattern.c_str(), &data));
    if (!find) return entries;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back(TFolderEntry{name, data.dwFileAttributes});
    } while (FindNextFileW(find.Get(), &data));
    return entries;
}

TWriteResult WriteWholeFile(const std::wstring& aPath, const void* aData, size_t aSize)
{
    // Windows refuses to replace a read-only file; Wine run by root does not,
    // so the rule is kept here for both.
    const DWORD existing = GetFileAttributesW(aPath.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return {TWriteResult::wrCannotCreate, ERROR_ACCESS_DENIED};
    TKernelHandle file(CreateFileW(aPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        file.Release();
        return {TWriteResult::wrCannotCreate, GetLastError()};
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file.Get(), aData, static_cast<DWORD>(aSize), &written, nullptr);
    if (ok && written == aSize) return {};
    const DWORD error = ok ? ERROR_HANDLE_DISK_FULL : GetLastError();
    file.Reset();
    // A cut-off payload must not pass for a whole one.
    DeleteFileW(aPath.c_str());
    return {TWriteResult::wrShortWrite, error};
}
