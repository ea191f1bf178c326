#include "platform/Files.h"

#include "platform/FileWindows.h"
#include "platform/OwnedHandle.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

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
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
    // A link whose target is gone cannot be opened.
    TKernelHandle target(CreateFileW(aPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    if (target.Get() != INVALID_HANDLE_VALUE) return true;
    target.Release();
    return false;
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
        entries.push_back(TFolderEntry{
            name, data.dwFileAttributes, (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
            (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime});
    } while (FindNextFileW(find.Get(), &data));
    return entries;
}

namespace {
// The target of a whole-file write: created anew, removed again unless completed.
class TNewFile {
public:
    explicit TNewFile(const std::wstring& aPath) : fPath(aPath)
    {
        // Windows refuses to replace a read-only file; Wine run by root does not,
        // so the rule is kept here for both.
        const DWORD existing = GetFileAttributesW(aPath.c_str());
        if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
            fError = ERROR_ACCESS_DENIED;
            return;
        }
        // Made as new where nothing is in the way: Wine turns CREATE_ALWAYS into an open and
        // a truncation to zero, after which ext4 pushes the whole file to disk at its close
        // (its guard for files rewritten in place), some 0.12 s per 300 MB.
        HANDLE file = CreateFileW(aPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
            file = CreateFileW(aPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) fError = GetLastError();
        else fFile.Reset(file);
    }
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;
    ~TNewFile()
    {
        if (!fFile || fCompleted) return;
        // A cut-off payload must not pass for a whole one.
        fFile.Reset();
        DeleteFileW(fPath.c_str());
    }

    bool Created() const { return static_cast<bool>(fFile); }
    uint32_t CreateError() const { return fError; }
    // False, with the reason, when not all bytes were written.
    bool Write(const void* aData, DWORD aSize, uint32_t& aError)
    {
        DWORD written = 0;
        const BOOL ok = WriteFile(fFile.Get(), aData, aSize, &written, nullptr);
        if (ok && written == aSize) return true;
        aError = ok ? ERROR_HANDLE_DISK_FULL : GetLastError();
        return false;
    }
    void Complete() { fCompleted = true; }

private:
    std::wstring fPath;
    TKernelHandle fFile;
    uint32_t fError = 0;
    bool fCompleted = false;
};
}  // namespace

TWriteResult WriteWholeFile(const std::wstring& aPath, const void* aData, size_t aSize)
{
    TNewFile file(aPath);
    if (!file.Created()) return {TWriteResult::wrCannotCreate, file.CreateError()};
    uint32_t error = 0;
    if (!file.Write(aData, static_cast<DWORD>(aSize), error)) return {TWriteResult::wrShortWrite, error};
    file.Complete();
    return {};
}

namespace {
// An existing file, to be read from start to end; empty when it cannot be opened.
TKernelHandle OpenExisting(const std::wstring& aPath, DWORD aAccess, DWORD aShare)
{
    TKernelHandle file(CreateFileW(aPath.c_str(), aAccess, aShare, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) file.Release();
    return file;
}
}  // namespace

TWriteResult CopyFileRange(const std::wstring& aSource, uint64_t aOffset, uint64_t aSize, const std::wstring& aPath)
{
    const TKernelHandle source = OpenExisting(aSource, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    if (!source) return {TWriteResult::wrCannotRead, GetLastError()};
    TFileWindows windows(source.Get(), aOffset, aSize);
    if (windows.Error() != 0) return {TWriteResult::wrCannotRead, windows.Error()};

    TNewFile file(aPath);
    if (!file.Created()) return {TWriteResult::wrCannotCreate, file.CreateError()};
    const void* data = nullptr;
    uint32_t size = 0;
    // Wine writes from mapped pages fastest in calls of a quarter megabyte.
    constexpr uint32_t kCall = 256u << 10;
    while (windows.Next(data, size)) {
        for (uint32_t at = 0; at < size; at += kCall) {
            uint32_t error = 0;
            if (!file.Write(static_cast<const char*>(data) + at, std::min(kCall, size - at), error))
                return {TWriteResult::wrShortWrite, error};
        }
    }
    if (windows.Error() != 0) return {TWriteResult::wrCannotRead, windows.Error()};
    file.Complete();
    return {};
}

bool FileHoldsRange(const std::wstring& aPath, const std::wstring& aSource, uint64_t aOffset, uint64_t aSize)
{
    // A plain file, as a new write leaves one: read-only, hidden or system
    // files, folders and links are not taken for one.
    const DWORD plain = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & ~plain) != 0) return false;
    // Writable and shared with no one, as a new write needs it.
    const TKernelHandle file = OpenExisting(aPath, GENERIC_READ | GENERIC_WRITE, 0);
    LARGE_INTEGER size;
    if (!file || !GetFileSizeEx(file.Get(), &size) || static_cast<uint64_t>(size.QuadPart) != aSize) return false;
    const TKernelHandle source = OpenExisting(aSource, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    if (!source) return false;

    TFileWindows held(file.Get(), 0, aSize);
    TFileWindows wanted(source.Get(), aOffset, aSize);
    const void* heldData = nullptr;
    const void* wantedData = nullptr;
    uint32_t heldSize = 0;
    uint32_t wantedSize = 0;
    // Both stretches are equally long, so their windows are too.
    while (held.Next(heldData, heldSize)) {
        if (!wanted.Next(wantedData, wantedSize) || wantedSize != heldSize ||
            std::memcmp(heldData, wantedData, heldSize) != 0)
            return false;
    }
    return held.Error() == 0 && wanted.Error() == 0;
}
