#pragma once
// The real Install.exe started by a test: its process, its windows and the
// text of the message box it shows.
#include "installer/Win32Handles.h"

#include <windows.h>

#include <string>

namespace real_installer {

// The installer the build packed with the demonstration payload (INSTALL_EXE), as Wine sees it.
std::wstring InstallExePath();

// A started program that a failed assertion leaves running is ended with the
// test's object: it would hold the installer's instance guard for the next case.
struct TEndedProgramTraits {
    static HANDLE Empty() { return nullptr; }
    static void Free(HANDLE aProcess)
    {
        if (WaitForSingleObject(aProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(aProcess, 1);
            WaitForSingleObject(aProcess, 10000);
        }
        CloseHandle(aProcess);
    }
};

struct TStartedProgram {
    TOwnedHandle<HANDLE, TEndedProgramTraits> Process;
    DWORD ProcessId = 0;
};
TStartedProgram Start(const std::wstring& aPath);

// A visible top-level window of the process with that class.
HWND FindWindowOf(DWORD aProcessId, const wchar_t* aClassName);
enum class TShown { Visible, OrNotYet };
// The same, waiting up to a minute for it to appear; gives up at once when the
// program has ended. With TShown::OrNotYet, a window that exists but is not
// shown yet counts.
HWND WaitForWindow(const TStartedProgram& aProgram, const wchar_t* aClassName, TShown aShown = TShown::Visible);
// What the program shows at the moment, for a failed assertion's message: its
// exit code once ended, else each of its top-level windows.
std::string WhatItShows(const TStartedProgram& aProgram);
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
