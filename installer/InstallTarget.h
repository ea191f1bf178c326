#pragma once
#include "installer/SetupMode.h"

#include <string>

class TVersion;

// Where and how this run installs, as the Welcome page decides it: reads the
// installed version from the registry into aVersions; a product found at the
// recorded path is updated or repaired there, else a new installation goes to
// the recorded path or the default folder.
struct TInstallTarget {
    TSetupMode Mode = TSetupMode::smNewInstall;
    std::wstring Folder;  // ending with a backslash
};
TInstallTarget DecideInstallTarget(TVersion& aVersions);
