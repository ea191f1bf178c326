#pragma once
#include <cstdint>
#include <string>

// Removal of files and folders as an uninstallation needs it.

// Removes the empty folder aPath; the platform's error code (0 when it is gone).
uint32_t RemoveEmptyFolder(const std::wstring& aPath);
// Deletes aPath, taking away a read-only attribute first; the platform's error code.
uint32_t DeleteFileForcibly(const std::wstring& aPath);
// Asks the system to delete aPath at the next restart; false when it refuses.
bool DeleteAtRestart(const std::wstring& aPath);
