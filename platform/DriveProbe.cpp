#include "platform/DriveProbe.h"

#include <windows.h>

#include <vector>

namespace {

std::wstring CurrentDirectory()
{
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::vector<wchar_t> buffer(needed);
    const DWORD length = GetCurrentDirectoryW(needed, buffer.data());
    return std::wstring(buffer.data(), length < needed ? length : 0);
}

}  // namespace

std::wstring GetTempFolder()
{
    wchar_t buffer[256] = {};
    const DWORD length = GetTempPathW(256, buffer);
    // A longer path would not fit; treat it like a failed call rather than read a cut text.
    if (length == 0 || length >= 256) return {};
    return std::wstring(buffer, length);
}

TDriveSpace GetDriveSpace(wchar_t aDriveLetter)
{
    const std::wstring saved = CurrentDirectory();
    const std::wstring root = std::wstring(1, aDriveLetter) + L":\\";
    if (!SetCurrentDirectoryW(root.c_str())) return {};

    // A failing call leaves the zeros, which the caller reads as a full drive.
    TDriveSpace space{true, 0, 0};
    ULARGE_INTEGER available{}, total{};
    if (GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr)) {
        space.FreeBytesAvailable = static_cast<int64_t>(available.QuadPart);
        space.TotalBytes = static_cast<int64_t>(total.QuadPart);
    }
    SetCurrentDirectoryW(saved.c_str());
    return space;
}
