#pragma once
#include <windows.h>

#include <string>

// Asks the shell to carry out aOperation ("open", "print", ...; empty for the
// default) on aFile with aParameters, owned by aParent and shown with aShow.
// Returns the shell's answer: above 32 when it succeeded.
INT_PTR ShellExecuteOperation(HWND aParent, const std::wstring& aOperation, const std::wstring& aFile,
                              const std::wstring& aParameters, int aShow);
