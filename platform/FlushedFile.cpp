#include "platform/FlushedFile.h"

#include <windows.h>

uint32_t TFlushedFile::Create(const std::wstring& aPath)
{
    fFile.Reset();
    HANDLE file = CreateFileW(aPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    fFile.Reset(file);
    return 0;
}

uint32_t TFlushedFile::Append(const void* aData, size_t aSize)
{
    if (!fFile) return ERROR_INVALID_HANDLE;
    DWORD written = 0;
    if (!WriteFile(fFile.Get(), aData, static_cast<DWORD>(aSize), &written, nullptr)) return GetLastError();
    if (written != aSize) return ERROR_WRITE_FAULT;
    return FlushFileBuffers(fFile.Get()) ? 0 : GetLastError();
}
