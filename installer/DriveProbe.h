#pragma once
#include <cstdint>
#include <string>

// Probes of the machine's folders and drives that the install folder rules need.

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

// The folder offered for a new installation when the registry names none:
// "D:\TVX\" when the root of D: can be entered, else "C:\TVX\". The probe leaves
// the current directory on D: when it succeeds.
std::wstring DefaultInstallFolder();
