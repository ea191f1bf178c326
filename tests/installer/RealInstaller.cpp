#include "RealInstaller.h"

#include "platform/TextConv.h"

#include <cstdio>

namespace real_installer {

// The build passes the program's path as the build machine sees it; under
// Wine the Unix root is drive Z:.
std::wstring InstallExePath()
{
    std::wstring path;
    for (const char* c = INSTALL_EXE; *c != '\0'; ++c) path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;
    return path;
}

TStartedProgram Start(const std::wstring& aPath)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + aPath + L"\"";
    TStartedProgram program;
    if (!CreateProcessW(aPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return program;
    CloseHandle(info.hThread);
    program.Process.Reset(info.hProcess);
    program.ProcessId = info.dwProcessId;
    return program;
}

namespace {
struct TWindowQuery {
    DWORD ProcessId;
    const wchar_t* ClassName;
    bool VisibleOnly;
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND aWindow, LPARAM aQuery)
{
    auto* query = reinterpret_cast<TWindowQuery*>(aQuery);
    DWORD owner = 0;
    GetWindowThreadProcessId(aWindow, &owner);
    wchar_t className[64] = {};
    GetClassNameW(aWindow, className, 64);
    if (owner == query->ProcessId && (!query->VisibleOnly || IsWindowVisible(aWindow)) &&
        lstrcmpW(className, query->ClassName) == 0) {
        query->Found = aWindow;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowOf(DWORD aProcessId, const wchar_t* aClassName, bool aVisibleOnly)
{
    TWindowQuery query{aProcessId, aClassName, aVisibleOnly, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.Found;
}

struct TWindowList {
    DWORD ProcessId;
    std::string Text;
};

BOOL CALLBACK ListWindow(HWND aWindow, LPARAM aList)
{
    auto* list = reinterpret_cast<TWindowList*>(aList);
    DWORD owner = 0;
    GetWindowThreadProcessId(aWindow, &owner);
    if (owner != list->ProcessId) return TRUE;
    wchar_t className[64] = {};
    GetClassNameW(aWindow, className, 64);
    wchar_t title[128] = {};
    GetWindowTextW(aWindow, title, 128);
    list->Text += " " + WideToUtf8(className) + (IsWindowVisible(aWindow) ? " (shown)" : " (hidden)") + " \"" +
                  WideToUtf8(title) + "\";";
    return TRUE;
}
}  // namespace

// A visible top-level window of the process with that class.
HWND FindWindowOf(DWORD aProcessId, const wchar_t* aClassName)
{
    return FindWindowOf(aProcessId, aClassName, true);
}

HWND WaitForWindow(const TStartedProgram& aProgram, const wchar_t* aClassName, TShown aShown)
{
    // Often enough to see a box the moment it is made, which matters to a test
    // that acts while the program is still busy.
    for (int attempt = 0; attempt < 12000; ++attempt) {
        if (HWND window = FindWindowOf(aProgram.ProcessId, aClassName, aShown == TShown::Visible)) return window;
        if (WaitForSingleObject(aProgram.Process.Get(), 5) != WAIT_TIMEOUT) return nullptr;
    }
    return nullptr;
}

std::string WhatItShows(const TStartedProgram& aProgram)
{
    if (WaitForSingleObject(aProgram.Process.Get(), 0) != WAIT_TIMEOUT) {
        DWORD exitCode = 0;
        GetExitCodeProcess(aProgram.Process.Get(), &exitCode);
        char text[64];
        snprintf(text, sizeof text, "the program has ended with exit code %lu (0x%08lX)",
                 static_cast<unsigned long>(exitCode), static_cast<unsigned long>(exitCode));
        return text;
    }
    TWindowList list{aProgram.ProcessId, {}};
    EnumWindows(ListWindow, reinterpret_cast<LPARAM>(&list));
    return "the program runs; its top-level windows:" + (list.Text.empty() ? std::string(" none") : list.Text);
}

std::wstring MessageBoxText(HWND aBox)
{
    // The text of a message box is its static control with the id 0xFFFF.
    wchar_t text[256] = {};
    GetDlgItemTextW(aBox, 0xFFFF, text, 256);
    return text;
}

bool StillRunning(const TStartedProgram& aProgram)
{
    return WaitForSingleObject(aProgram.Process.Get(), 0) == WAIT_TIMEOUT;
}

TTemporaryFolderScope::TTemporaryFolderScope(const std::wstring& aFolder)
{
    wchar_t value[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TEMP", value, MAX_PATH);
    fOld = value;
    for (const wchar_t* name : {L"TMP", L"TEMP"}) SetEnvironmentVariableW(name, aFolder.c_str());
}

TTemporaryFolderScope::~TTemporaryFolderScope()
{
    for (const wchar_t* name : {L"TMP", L"TEMP"}) SetEnvironmentVariableW(name, fOld.c_str());
}

}  // namespace real_installer
