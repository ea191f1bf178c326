#pragma once
#include "platform/OwnedHandle.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Starts aCommandLine (program in quotes, then its parameters) as a new process
// in its own console at normal priority, with aWorkingFolder and the window
// shown as aShow says. An empty handle when the start fails; the platform's
// error code is left in aError.
TKernelHandle StartProgram(const std::wstring& aCommandLine, const std::wstring& aWorkingFolder, WORD aShow,
                           uint32_t* aError = nullptr);

// Blocks until the process ends; its exit code, or nothing readable.
uint32_t WaitForProgramEnd(HANDLE aProcess);

// The executable names (no folders, at most 260 characters) of the running
// processes, from one process snapshot. Raises EOSError when the snapshot
// cannot be taken.
std::vector<std::wstring> SnapshotExecutableNames();

// The executable file of every running process that this program may query:
// full paths on the NT family, bare file names where the platform's snapshot
// gives only those. In the platform's enumeration order.
std::vector<std::wstring> RunningProcessImages();
