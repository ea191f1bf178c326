#pragma once
#include "platform/OwnedHandle.h"

#include <string>

// Asks the system to delete aPath at the next restart (a running program's
// own file, which cannot go before); false when it refuses.
bool DeleteAtRestart(const std::wstring& aPath);

// Opens the file aPath so that it is deleted when the handle closes, however
// the process ends (the system closes an ended process's handles): the costly
// part of deleting a large file can then run on another thread without the
// file outliving the program. An empty handle when the file cannot be opened
// so (the platform's reason in aError).
TKernelHandle OpenForDeletion(const std::wstring& aPath, uint32_t& aError);
