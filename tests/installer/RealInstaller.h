#pragma once
// The real Install.exe started by a test: its process, its windows and the
// text of the message box it shows.
#include "installer/Win32Handles.h"

#include <windows.h>

#include <string>

namespace real_installer {

// The installer the build packed with the demonstration payload (INSTALL_EXE), as Wine sees it.
std::wstring InstallExePath();

struct TStartedProgram {
    TKernelHandle Process;
    DWORD ProcessId = 0;
};
TStartedProgram Start(const std::wstring& aPath);

// A visible top-level window of the process with that class.
HWND FindWindowOf(DWORD aProcessId, const wchar_t* aClassName);
// The same, waiting up to a minute for it to appear.
HWND WaitForWindow(DWORD aProcessId, const wchar_t* aClassName);
std::wstring MessageBoxText(HWND aBox);
bool StillRunning(const TStartedProgram& aProgram);

// The temporary folder of the programs a test starts, while the object lives.
class TTemporaryFolderScope {
public:
    explicit TTemporaryFolderScope(const std::wstring& aFolder);
    ~TTemporaryFolderScope();
    TTemporaryFolderScope(const TTemporaryFolderScope&) = delete;
    TTemporaryFolderScope& operator=(const TTemporaryFolderScope&) = delete;

private:
    std::wstring fOld;
};

}  // namespace real_installer
