#include "platform/FileSystem.h"

#include "platform/AppendFile.h"
#include "platform/OwnedHandle.h"

#include <algorithm>

namespace {
struct TFileHandleTraits {
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(HANDLE aHandle) { CloseHandle(aHandle); }
};
using TFileHandle = TOwnedHandle<HANDLE, TFileHandleTraits>;

TFileHandle OpenOrRaise(const std::wstring& aPath, DWORD aAccess, DWORD aDisposition)
{
    TFileHandle file(CreateFileW(aPath.c_str(), aAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, aDisposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw EInOutError(aPath, GetLastError());
    return file;
}
}

bool CreateOneFolder(const std::wstring& aPath)
{
    if (CreateDirectoryW(aPath.c_str(), nullptr)) return true;
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void EnsureFileExists(const std::wstring& aPath)
{
    // An existing file is only opened for reading, so it may be read-only.
    if (FileExists(aPath))
        OpenOrRaise(aPath, GENERIC_READ, OPEN_EXISTING);
    else
        OpenOrRaise(aPath, GENERIC_WRITE, CREATE_NEW);
}

void AppendToFile(const std::wstring& aPath, const std::string& aBytes)
{
    TAppendFile file;
    if (const uint32_t error = file.Open(aPath)) throw EInOutError(aPath, error);
    if (const uint32_t error = file.Append(aBytes)) throw EInOutError(aPath, error);
}

std::string ReadFileTail(const std::wstring& aPath, size_t aCount)
{
    TFileHandle file = OpenOrRaise(aPath, GENERIC_READ, OPEN_EXISTING);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) throw EInOutError(aPath, GetLastError());
    if (static_cast<uint64_t>(size.QuadPart) < aCount) throw EInOutError(aPath, ERROR_HANDLE_EOF);
    LARGE_INTEGER start{};
    start.QuadPart = size.QuadPart - static_cast<LONGLONG>(aCount);
    if (!SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN)) throw EInOutError(aPath, GetLastError());
    std::string bytes(aCount, '\0');
    size_t done = 0;
    while (done < aCount) {
        DWORD chunk = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(aCount - done), &chunk, nullptr))
            throw EInOutError(aPath, GetLastError());
        if (chunk == 0) throw EInOutError(aPath, ERROR_HANDLE_EOF);
        done += chunk;
    }
    return bytes;
}

void DeleteOneFile(const std::wstring& aPath)
{
    if (!DeleteFileW(aPath.c_str())) throw EOSError(aPath, GetLastError());
}

void CopyOneFile(const std::wstring& aSource, const std::wstring& aTarget, bool aFailIfExists)
{
    if (!CopyFileW(aSource.c_str(), aTarget.c_str(), aFailIfExists)) throw EOSError(aTarget, GetLastError());
}

std::optional<TDiskSpace> DiskSpace(const std::wstring& aRoot)
{
    ULARGE_INTEGER freeToCaller{}, total{};
    if (!GetDiskFreeSpaceExW(aRoot.c_str(), &freeToCaller, &total, nullptr)) return std::nullopt;
    return TDiskSpace{static_cast<int64_t>(freeToCaller.QuadPart), static_cast<int64_t>(total.QuadPart)};
}
