#include "platform/WholeFile.h"

#include "platform/OwnedHandle.h"
#include "platform/WinError.h"

#include <windows.h>

#include <algorithm>

namespace {
TKernelHandle OpenFile(const std::wstring& aPath, DWORD aAccess, DWORD aShare, DWORD aDisposition)
{
    HANDLE handle = CreateFileW(aPath.c_str(), aAccess, aShare, nullptr, aDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return TKernelHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}
}

std::optional<std::string> ReadWholeFile(const std::wstring& aPath)
{
    TKernelHandle file = OpenFile(aPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
        throw EOSError(L"Cannot open " + aPath, error);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) throw EOSError(L"Cannot read " + aPath, GetLastError());
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    return bytes;
}

void ReplaceWholeFile(const std::wstring& aPath, const std::string& aBytes)
{
    // Renaming over a file would pass over its read-only mark, which writing into it respects.
    const DWORD attributes = GetFileAttributesW(aPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        throw EOSError(L"Cannot write " + aPath, ERROR_ACCESS_DENIED);
    // A fresh name in the same folder, so that no other file is overwritten and the rename stays on one volume.
    const size_t slash = aPath.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : aPath.substr(0, slash + 1);
    wchar_t temporaryName[MAX_PATH + 1] = {};
    if (GetTempFileNameW(folder.c_str(), L"sav", 0, temporaryName) == 0)
        throw EOSError(L"Cannot create a file in " + folder, GetLastError());
    const std::wstring temporary = temporaryName;
    {
        TKernelHandle file = OpenFile(temporary, GENERIC_WRITE, 0, TRUNCATE_EXISTING);
        if (!file) {
            const DWORD error = GetLastError();
            DeleteFileW(temporary.c_str());
            throw EOSError(L"Cannot create " + temporary, error);
        }
        size_t done = 0;
        while (done < aBytes.size()) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(aBytes.size() - done, 1 << 20));
            DWORD written = 0;
            if (!WriteFile(file.Get(), aBytes.data() + done, chunk, &written, nullptr) || written == 0) {
                const DWORD error = GetLastError();
                file.Reset();
                DeleteFileW(temporary.c_str());
                throw EOSError(L"Cannot write " + temporary, error);
            }
            done += written;
        }
    }
    if (!MoveFileExW(temporary.c_str(), aPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        throw EOSError(L"Cannot replace " + aPath, error);
    }
    // The new file keeps the marks of the one it replaces (hidden, system, archive).
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(aPath.c_str(), attributes);
}
