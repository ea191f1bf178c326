// The real Install.exe, started twice in one session: the second start says so
// and ends with exit code 0 while the first carries on.
#include "RealInstaller.h"

#include <gtest/gtest.h>

#include <string>

using namespace real_installer;

namespace {

TEST(InstanceTest, SecondInstallerIsRefusedWithExitCodeZero)
{
    const std::wstring install = InstallExePath();
    TStartedProgram first = Start(install);
    ASSERT_TRUE(first.Process) << "cannot start " << testing::PrintToString(install);
    ASSERT_NE(WaitForWindow(first, L"TfrmMain"), nullptr)
        << "the first installer shows no wizard: " << WhatItShows(first);

    TStartedProgram second = Start(install);
    ASSERT_TRUE(second.Process);
    HWND box = WaitForWindow(second, L"#32770");
    ASSERT_NE(box, nullptr) << "the second installer shows no message: " << WhatItShows(second);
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
    EXPECT_NE(WaitForWindow(third, L"TfrmMain"), nullptr) << WhatItShows(third);
}

}  // namespace
