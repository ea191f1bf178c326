// The real Install.exe, started twice in one session: the second start says so
// and ends with exit code 0 while the first carries on.
#include "installer/Win32Handles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The build passes the program's path as the build machine sees it; under
// Wine the Unix root is drive Z:.
std::wstring InstallExePath()
{
    std::wstring path;
    for (const char* c = INSTALL_EXE; *c != '\0'; ++c) path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;
    return path;
}

struct TStartedProgram {
    TKernelHandle Process;
    DWORD ProcessId = 0;
};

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

struct TWindowQuery {
    DWORD ProcessId;
    const wchar_t* ClassName;
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND aWindow, LPARAM aQuery)
{
    auto* query = reinterpret_cast<TWindowQuery*>(aQuery);
    DWORD owner = 0;
    GetWindowThreadProcessId(aWindow, &owner);
    wchar_t className[64] = {};
    GetClassNameW(aWindow, className, 64);
    if (owner == query->ProcessId && IsWindowVisible(aWindow) && lstrcmpW(className, query->ClassName) == 0) {
        query->Found = aWindow;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the process with that class.
HWND FindWindowOf(DWORD aProcessId, const wchar_t* aClassName)
{
    TWindowQuery query{aProcessId, aClassName, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.Found;
}

// The same, waiting up to a minute for it to appear.
HWND WaitForWindow(DWORD aProcessId, const wchar_t* aClassName)
{
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (HWND window = FindWindowOf(aProcessId, aClassName)) return window;
        Sleep(100);
    }
    return nullptr;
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

TEST(InstanceTest, SecondInstallerIsRefusedWithExitCodeZero)
{
    const std::wstring install = InstallExePath();
    TStartedProgram first = Start(install);
    ASSERT_TRUE(first.Process) << "cannot start " << testing::PrintToString(install);
    ASSERT_NE(WaitForWindow(first.ProcessId, L"TfrmMain"), nullptr) << "the first installer shows no wizard";

    TStartedProgram second = Start(install);
    ASSERT_TRUE(second.Process);
    HWND box = WaitForWindow(second.ProcessId, L"#32770");
    ASSERT_NE(box, nullptr) << "the second installer shows no message";
    EXPECT_EQ(MessageBoxText(box), L"Инсталятор программы уже запущен!");
    EXPECT_EQ(FindWindowOf(second.ProcessId, L"TfrmMain"), nullptr) << "the refused installer shows its wizard";
    SendMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(WaitForSingleObject(second.Process.Get(), 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(second.Process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);

    EXPECT_TRUE(StillRunning(first));
    TerminateProcess(first.Process.Get(), 0);
    WaitForSingleObject(first.Process.Get(), 60000);

    // Once the first has ended, a new start runs normally.
    TStartedProgram third = Start(install);
    ASSERT_TRUE(third.Process);
    EXPECT_NE(WaitForWindow(third.ProcessId, L"TfrmMain"), nullptr);
    TerminateProcess(third.Process.Get(), 0);
    WaitForSingleObject(third.Process.Get(), 60000);
}

}  // namespace
