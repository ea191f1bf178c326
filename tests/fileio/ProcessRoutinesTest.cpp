// Starting programs, the shell and the process list, with copies of the test's
// own child program as real processes under Wine.
#include "FileIOTestSupport.h"
#include "Keltrix.Vcl.Utils/FileIOUtils.h"

#include <gtest/gtest.h>

using fileio_test::CopyChildProgram;
using fileio_test::HeldProcess;
using fileio_test::ReadRecord;
using fileio_test::WaitForFile;
using test_support::ScratchFolder;

TEST(ExecAndWaitTest, RunsTheQuotedProgramInItsOwnFolderAndWaits)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.File(L"program folder");
    const std::wstring program = CopyChildProgram(folder + L"\\child.exe");
    struct {
        const char* label;
        std::wstring parameters;
        std::wstring expectedCommandLine;
    } const cases[] = {
        {"plain", L"record out.txt 3", L"\"" + program + L"\" record out.txt 3"},
        {"blanks around the parameters trimmed", L"record out.txt   ", L"\"" + program + L"\" record out.txt"},
    };
    for (const auto& c : cases) {
        DeleteFileW((folder + L"\\out.txt").c_str());
        // The relative file name lands in the working folder, which must be the program's.
        ASSERT_TRUE(FileIOUtils::ExecAndWait(program, c.parameters, SW_HIDE, false)) << c.label;
        const auto record = ReadRecord(folder + L"\\out.txt");  // there already: the call waited
        ASSERT_EQ(record.size(), 2u) << c.label;
        EXPECT_EQ(record[0], c.expectedCommandLine) << c.label;
        EXPECT_EQ(record[1] + L"\\", folder + L"\\") << c.label;
    }
}

TEST(ExecAndWaitTest, AProgramThatCannotStartGivesFalse)
{
    ScratchFolder scratch;
    EXPECT_FALSE(FileIOUtils::ExecAndWait(scratch.File(L"missing.exe"), L"", SW_HIDE, false));
    scratch.WriteFile(L"not-a-program.exe", "text, not a program");
    EXPECT_FALSE(FileIOUtils::ExecAndWait(scratch.File(L"not-a-program.exe"), L"", SW_HIDE, false));
}

TEST(ExecAndWaitTest, HidesTheMainWindowAndLeavesItHidden)
{
    ScratchFolder scratch;
    const std::wstring program = CopyChildProgram(scratch.File(L"child.exe"));
    HWND window = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(FileIOUtils::ExecAndWait(program, L"record out.txt", SW_HIDE, false));
    EXPECT_TRUE(IsWindowVisible(window));
    ASSERT_TRUE(FileIOUtils::ExecAndWait(program, L"record out.txt", SW_HIDE, true));
    EXPECT_FALSE(IsWindowVisible(window));  // the caller shows it again
    DestroyWindow(window);
}

TEST(IsProccessExistsTest, MatchesTheBeginningOfExecutableNamesInAnyCase)
{
    ScratchFolder scratch;
    HeldProcess running(CopyChildProgram(scratch.File(L"HarvexSetupProbe.exe")));
    struct {
        const wchar_t* name;
        bool expected;
    } const cases[] = {
        {L"harvexsetupprobe", true}, {L"HARVEX", true}, {L"HarvexSetupProbe.exe", true},
        {L"harvexsetupprobe.exe.", false}, {L"setupprobe", false}, {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileIOUtils::IsProccessExists(c.name), c.expected) << c.name;
    running.Release();
    EXPECT_FALSE(FileIOUtils::IsProccessExists(L"harvexsetupprobe"));
}

TEST(ShellExecutionTest, ExecAppAndOpenAnyFileStartThePrograms)
{
    ScratchFolder scratch;
    const std::wstring program = CopyChildProgram(scratch.File(L"child.exe"));
    const std::wstring record = scratch.File(L"exec-app.txt");
    ASSERT_TRUE(FileIOUtils::ExecApp(L"open", program, L"record \"" + record + L"\""));
    ASSERT_TRUE(WaitForFile(record));
    EXPECT_NE(ReadRecord(record).at(0).find(L"record \"" + record + L"\""), std::wstring::npos);
    EXPECT_FALSE(FileIOUtils::ExecApp(L"open", scratch.File(L"missing.exe"), L""));

    FileIOUtils::OpenAnyFile(nullptr, program);
    EXPECT_TRUE(WaitForFile(program + L".command.txt"));
}
