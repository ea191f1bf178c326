// The real installer checks its archives from the wizard's first show on,
// while the user reads the pages: a damaged archive is still refused at
// "Установить" before the staging folder gets anything, and closing the
// window while the check runs ends the program cleanly.
#include "EngineTestSupport.h"
#include "RealInstaller.h"
#include "installer/ControlIds.h"
#include "installer/WizardTexts.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

using namespace engine_test;
using namespace real_installer;

namespace {

// Bytes that repeat nowhere within the payload, so one of them can be flipped.
std::string ArchiveBytes(size_t aSize)
{
    std::string bytes(aSize, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}

struct TControlQuery {
    int Id;
    HWND Found;
};

BOOL CALLBACK MatchControl(HWND aChild, LPARAM aQuery)
{
    auto* query = reinterpret_cast<TControlQuery*>(aQuery);
    if (GetDlgCtrlID(aChild) != query->Id) return TRUE;
    query->Found = aChild;
    return FALSE;
}

// The window's control with that id, at any depth.
HWND ControlOf(HWND aWindow, int aId)
{
    TControlQuery query{aId, nullptr};
    EnumChildWindows(aWindow, MatchControl, reinterpret_cast<LPARAM>(&query));
    return query.Found;
}

DWORD ExitCodeAfterEnd(const TStartedProgram& aProgram)
{
    EXPECT_EQ(WaitForSingleObject(aProgram.Process.Get(), 60000), WAIT_OBJECT_0) << "the installer did not end";
    DWORD exitCode = 1;
    GetExitCodeProcess(aProgram.Process.Get(), &exitCode);
    return exitCode;
}

TEST(EarlyCheckTest, ADamagedArchiveIsRefusedAtInstallBeforeTheStagingFolderGetsAnything)
{
    test_support::ScratchFolder scratch;
    TPackedInstaller installer(scratch, {{L"HARVEX.1049", ArchiveBytes(12u << 20)}}, {false, L"HARVEX.1049", 0.5});
    const std::wstring temporary = scratch.File(L"temp\\");
    const std::wstring installFolder = scratch.File(L"TVX\\");
    CreateFolderTree(temporary);
    TTemporaryFolderScope scope(temporary);

    TStartedProgram program = Start(installer.Path());
    ASSERT_TRUE(program.Process);
    const HWND wizard = WaitForWindow(program, L"TfrmMain");
    ASSERT_NE(wizard, nullptr) << "the wizard did not appear: " << WhatItShows(program);
    SendMessageW(ControlOf(wizard, idDiredt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(installFolder.c_str()));
    // Next, Next, "Установить", as the user presses them.
    for (int page = 0; page < 3; ++page) PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(idNext, BN_CLICKED), 0);

    const HWND box = WaitForWindow(program, L"#32770");
    ASSERT_NE(box, nullptr) << "no message: " << WhatItShows(program);
    EXPECT_EQ(MessageBoxText(box), WizardTexts::InstallerDamaged);
    EXPECT_FALSE(FolderExists(installFolder + L"Harvex")) << "the staging folder was made";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(ExitCodeAfterEnd(program), 0u);
    EXPECT_FALSE(FolderExists(installFolder + L"Harvex")) << "the staging folder was made";
}

TEST(EarlyCheckTest, ClosingTheWindowWhileTheCheckRunsEndsTheProgram)
{
    test_support::ScratchFolder scratch;
    TPackedInstaller installer(scratch, {{L"HARVEX.1049", ArchiveBytes(96u << 20)}});
    const std::wstring temporary = scratch.File(L"temp\\");
    CreateFolderTree(temporary);
    TTemporaryFolderScope scope(temporary);

    TStartedProgram program = Start(installer.Path());
    ASSERT_TRUE(program.Process);
    // Asked as soon as the window exists: the question comes right after the
    // first show, which has just begun the check.
    const HWND wizard = WaitForWindow(program, L"TfrmMain", TShown::OrNotYet);
    ASSERT_NE(wizard, nullptr) << "the wizard was not made: " << WhatItShows(program);
    PostMessageW(wizard, WM_CLOSE, 0, 0);
    const HWND box = WaitForWindow(program, L"#32770", TShown::OrNotYet);
    ASSERT_NE(box, nullptr) << "no question: " << WhatItShows(program);
    // Found as soon as it is made: its text comes a moment later.
    for (int attempt = 0; attempt < 2000 && MessageBoxText(box).empty(); ++attempt) Sleep(5);
    EXPECT_EQ(MessageBoxText(box), WizardTexts::AskAbortOnClose);
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    EXPECT_EQ(ExitCodeAfterEnd(program), 0u);
}

}  // namespace
