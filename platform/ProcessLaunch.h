#pragma once
#include "platform/OwnedHandle.h"

#include <windows.h>

#include <optional>
#include <string>

// Starts aCommandLine as a program in a new console at normal priority, with
// the caller's environment, aWorkingFolder as its current folder and aShow as
// its first show-window value; no handles are inherited. Returns the process
// handle, or nothing when the start fails.
std::optional<TKernelHandle> StartProcess(const std::wstring& aCommandLine, const std::wstring& aWorkingFolder,
                                          WORD aShow);

// Waits without time limit for the process to end and returns its exit code.
DWORD WaitForExit(const TKernelHandle& aProcess);
