#include "platform/FolderLinks.h"

#include "platform/Files.h"
#include "platform/OwnedHandle.h"

#include <windows.h>

namespace {

// Removes the link aPath itself. The handle is opened on the link, not on its
// target; only when the system confirms that is the deletion asked for, so a
// system that follows the link anyway deletes nothing.
uint32_t RemoveLink(const std::wstring& aPath)
{
    TKernelHandle link(CreateFileW(aPath.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (link.Get() == INVALID_HANDLE_VALUE) {
        link.Release();
        return GetLastError();
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(link.Get(), FileAttributeTagInfo, &tag, sizeof(tag))) return GetLastError();
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return ERROR_REPARSE_ATTRIBUTE_CONFLICT;
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!SetFileInformationByHandle(link.Get(), FileDispositionInfo, &disposition, sizeof(disposition)))
        return GetLastError();
    return 0;
}

}  // namespace

bool IsLink(const std::wstring& aPath)
{
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

uint32_t MakeRealFolder(const std::wstring& aPath)
{
    std::wstring path = aPath;
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if (const uint32_t error = RemoveLink(path)) return error;
    } else if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
    }
    return CreateFolderTree(path) && !IsLink(path) ? 0 : GetLastError() != 0 ? GetLastError() : ERROR_PATH_NOT_FOUND;
}

uint32_t RemoveEmptyFolder(const std::wstring& aPath)
{
    if (IsLink(aPath)) return ERROR_REPARSE_ATTRIBUTE_CONFLICT;
    return RemoveDirectoryW(aPath.c_str()) ? 0 : GetLastError();
}

uint32_t DeleteFileEvenReadOnly(const std::wstring& aPath)
{
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesW(aPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileW(aPath.c_str()) ? 0 : GetLastError();
}

bool IsReadOnlyFile(const std::wstring& aPath)
{
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}
