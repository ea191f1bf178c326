#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What an installation puts into the install folder, as the manifest in the
// product folder ("verinfo.ini" there) tells: the size for "Apps & Features"
// and the files the uninstaller removes.

struct TInstalledFile {
    std::wstring Path;
    bool UserData = false;  // the manifest keeps it over updates (ReadOnly): the user's databases and settings
};

// Every file the manifest in aInstallFolder + "Harvex\" places (rows that lead
// out of the install folder left out), then the files
// the installer itself leaves in the product folder (the remote-assistance
// tool, the RAR tools, the manifest, the uninstaller, the installation log),
// each path once. aInstallFolder ends with a backslash.
std::vector<TInstalledFile> InstalledProductFiles(const std::wstring& aInstallFolder);

// The files of InstalledProductFiles that exist, in KiB, rounded up.
uint32_t InstalledSizeKiB(const std::wstring& aInstallFolder);
