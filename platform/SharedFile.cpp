#include "platform/SharedFile.h"

#include "platform/WinError.h"

TSharedFile::TSharedFile(const std::wstring& aFileName) : fFileName(aFileName)
{
    HANDLE handle = CreateFileW(aFileName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw EOSError(L"Cannot open " + aFileName, GetLastError());
    fHandle.Reset(handle);
}

int64_t TSharedFile::Size() const
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(fHandle.Get(), &size)) throw EOSError(L"Cannot read the size of " + fFileName, GetLastError());
    return size.QuadPart;
}

int64_t TSharedFile::Position() const
{
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(fHandle.Get(), zero, &position, FILE_CURRENT))
        throw EOSError(L"Cannot seek in " + fFileName, GetLastError());
    return position.QuadPart;
}

void TSharedFile::Seek(int64_t aPosition)
{
    LARGE_INTEGER position{};
    position.QuadPart = aPosition;
    if (!SetFilePointerEx(fHandle.Get(), position, nullptr, FILE_BEGIN))
        throw EOSError(L"Cannot seek in " + fFileName, GetLastError());
}

void TSharedFile::Truncate()
{
    if (!SetEndOfFile(fHandle.Get())) throw EOSError(L"Cannot truncate " + fFileName, GetLastError());
}

void TSharedFile::Write(const char* aData, size_t aSize)
{
    while (aSize > 0) {
        const DWORD chunk = aSize > 0x40000000u ? 0x40000000u : static_cast<DWORD>(aSize);
        DWORD written = 0;
        if (!WriteFile(fHandle.Get(), aData, chunk, &written, nullptr) || written == 0)
            throw EOSError(L"Cannot write " + fFileName, GetLastError());
        aData += written;
        aSize -= written;
    }
}
