#pragma once
#include <string>
#include <vector>

// What the start of the installer found of an installation that a killed process
// or a machine switched off left half done, once it has been undone.
struct TInterruptedInstallation {
    bool Found = false;                     // a journal was there and has been undone
    std::vector<std::wstring> NotRestored;  // files that could not be put back
    std::wstring BackupFolder;              // where their earlier copies stay, when there are such files
};
