#pragma once
#include "platform/OwnedHandle.h"

#include <string>

// The guard that lets one installer run per logon session: a named mutex owned
// by the first instance. Any error while claiming it (the name exists, access
// denied) counts as another installer running.
class TInstanceGuard {
public:
    explicit TInstanceGuard(const std::wstring& aName);
    bool Claimed() const { return fClaimed; }

private:
    TKernelHandle fMutex;  // held for the guard's life, which is the process's in the program
    bool fClaimed = false;
};
