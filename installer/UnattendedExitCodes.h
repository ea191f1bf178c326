#pragma once

// The exit codes of the installer (documented in README.md). Without /S the
// installer ends with 0 as it always has, apart from ecUsage.
enum TInstallerExitCode : int {
    ecInstalled = 0,          // everything chosen was installed and recorded
    ecFilesFailed = 1,        // files or shortcuts could not be put in place; the version is not recorded
    ecUsage = 2,              // an unknown switch or a switch without its value
    ecAnotherInstaller = 3,   // another installer runs in this logon session
    ecProgramRunning = 4,     // a program of the product runs
    ecNoRoom = 5,             // the install folder's drive has less than 250 MiB free or is no drive
    ecAntivirus = 6,          // the trial extraction yielded no product executable (an antivirus program?)
    ecExtractionFailed = 7,   // files did not come out of an archive
    ecError = 8,              // an error ended the installation (a payload, registry or shell failure)
};
