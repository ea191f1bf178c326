#include "platform/FileWindows.h"

#include <algorithm>

TFileWindows::TFileWindows(HANDLE aFile, uint64_t aOffset, uint64_t aSize) : fNext(aOffset), fEnd(aOffset + aSize)
{
    LARGE_INTEGER fileSize;
    if (!GetFileSizeEx(aFile, &fileSize)) {
        fError = GetLastError();
        return;
    }
    if (static_cast<uint64_t>(fileSize.QuadPart) < fEnd) {
        fError = ERROR_HANDLE_EOF;
        return;
    }
    if (aSize == 0) return;  // nothing to map; an empty file cannot be mapped at all
    fMapping.Reset(CreateFileMappingW(aFile, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!fMapping) fError = GetLastError();
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    fGranularity = system.dwAllocationGranularity;
}

bool TFileWindows::Next(const void*& aData, uint32_t& aSize)
{
    fView.Reset();
    if (fError != 0 || fNext >= fEnd) return false;
    // Views start on the allocation granularity; the stretch need not.
    const uint64_t viewStart = fNext - fNext % fGranularity;
    const uint32_t lead = static_cast<uint32_t>(fNext - viewStart);
    const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(WindowSize, fEnd - fNext));
    const void* view = MapViewOfFile(fMapping.Get(), FILE_MAP_READ, static_cast<DWORD>(viewStart >> 32),
                                     static_cast<DWORD>(viewStart), lead + size);
    if (view == nullptr) {
        fError = GetLastError();
        return false;
    }
    fView.Reset(view);
    aData = static_cast<const char*>(view) + lead;
    aSize = size;
    fNext += size;
    return true;
}

TKernelHandle OpenForReading(const std::wstring& aPath, DWORD aShare, uint32_t& aError)
{
    TKernelHandle file(
        CreateFileW(aPath.c_str(), GENERIC_READ, aShare, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    aError = 0;
    if (file.Get() == INVALID_HANDLE_VALUE) {
        aError = GetLastError();
        file.Release();
    }
    return file;
}

std::optional<uint64_t> OpenFileSize(HANDLE aFile)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(aFile, &size)) return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}
