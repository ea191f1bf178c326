#pragma once

// The exit codes of the uninstaller (documented in README.md).
enum TUninstallerExitCode : int {
    ucRemoved = 0,         // everything the installation put there is gone (the user's data as chosen)
    ucFilesRemain = 1,     // files could not be deleted; the entry and the product key stay for another try
    ucUsage = 2,           // an unknown switch
    ucDeclined = 3,        // the user answered No
    ucProgramRunning = 4,  // a program of the product runs
    ucNotInstalled = 5,    // no manifest in the product folder: nothing to remove
    ucError = 8,           // an error ended the removal
};
