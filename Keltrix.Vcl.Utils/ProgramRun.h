#pragma once
#include <windows.h>

#include <optional>
#include <string>

// Runs "<program>" <parameters> (trimmed) in a new console with the program's
// folder as working folder and aShow as its show value, hides the calling
// thread's main window meanwhile when aHideMainWindow, waits for its end without
// time limit and runs the pending window messages. Gives the exit code, or
// nothing when the program cannot be started.
std::optional<DWORD> RunProgramAndWait(const std::wstring& aProgram, const std::wstring& aParameters, int aShow,
                                       bool aHideMainWindow);
