#pragma once
#include <cstdint>
#include <string>

// Probes of the machine's folders and drives: the temporary folder and free space.

// The user's temporary folder with its trailing backslash; empty when unknown.
std::wstring GetTempFolder();

struct TDriveSpace {
    bool Ok = false;
    int64_t FreeBytesAvailable = -1;  // to this user
    int64_t TotalBytes = -1;
};

// Free and total bytes of the drive; not ok (both -1) when the drive's root
// cannot be made the current directory (no such drive, not ready). The current
// directory is restored afterwards.
TDriveSpace GetDriveSpace(wchar_t aDriveLetter);
