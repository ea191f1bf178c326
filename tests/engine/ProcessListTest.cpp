// Running-program detection against real processes started by the test.
#include "EngineTestSupport.h"
#include "engine/ProcessList.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace {

class ProcessListTest : public ::testing::Test {
protected:
    // Starts a copy of the stand-in under aName; it runs until the object goes.
    std::unique_ptr<TRunningProgram> Start(const std::wstring& aName)
    {
        const std::wstring exe = fScratch.WriteFile(aName, FileBytes(STAND_IN_EXE));
        const std::wstring ready = fScratch.File(aName + L".ready");
        return std::make_unique<TRunningProgram>(exe, L"sleep \"" + ready + L"\"", ready);
    }

    test_support::ScratchFolder fScratch;
};

TEST_F(ProcessListTest, ProgramRunsOnlyWhileAProcessHasExactlyThatFileName)
{
    auto lookalikeBak = Start(L"Harvex.exe.bak");
    auto lookalikePrefix = Start(L"MyHarvex.exe");
    EXPECT_FALSE(IsProgramRunning(L"Harvex.exe"));

    auto product = Start(L"HARVEX.EXE");
    EXPECT_TRUE(IsProgramRunning(L"Harvex.exe"));
    EXPECT_TRUE(IsProgramRunning(L"harvex.EXE"));
    EXPECT_TRUE(IsProgramRunning(L"MyHarvex.exe"));

    product->End();
    EXPECT_FALSE(IsProgramRunning(L"Harvex.exe"));
}

TEST_F(ProcessListTest, ListHoldsTheFullPathOfEachProcessItMayQuery)
{
    auto product = Start(L"HARVEX.EXE");
    std::vector<std::wstring> processes;
    FillProcessList(&processes);
    FillProcessList(nullptr);  // does nothing
    bool found = false;
    for (const std::wstring& entry : processes)
        found = found || CompareStringOrdinal(entry.c_str(), -1, fScratch.File(L"HARVEX.EXE").c_str(), -1, TRUE) == CSTR_EQUAL;
    EXPECT_TRUE(found) << "no entry is the started program's full path";
    EXPECT_TRUE(IsProgramRunning(fScratch.File(L"HARVEX.EXE"), /*aFullPath=*/true));
    EXPECT_FALSE(IsProgramRunning(L"HARVEX.EXE", /*aFullPath=*/true)) << "a bare name matches no full path";
}

}  // namespace
