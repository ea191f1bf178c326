// The staged extractor between its write and its runs as administrator: held
// so that no one can write, replace, rename or delete it, and a file swapped
// in before the hold is refused.
#include "EngineTestSupport.h"
#include "engine/Extraction.h"
#include "engine/ProcessState.h"
#include "engine/StagedExtractor.h"
#include "engine/Staging.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace {

class StagedExtractorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AbortRequested = false;
        fScratch.WriteFile(L"product\\Harvex.exe", "the product's executable");
        fInstaller = std::make_unique<TPackedInstaller>(
            fScratch, TPayloadFiles{{L"HARVEX.1049", MakeProductArchive(fScratch.Path() + L"product\\")},
                                    {L"UNRAR.1049", FileBytes(UNRAR_EXE)}});
    }
    void TearDown() override { ReleaseStagedExtractor(); }

    test_support::ScratchFolder fScratch;
    std::unique_ptr<TPackedInstaller> fInstaller;
};

TEST_F(StagedExtractorTest, NoOneCanSwapTheStagedExtractorWhileItIsHeld)
{
    const std::wstring installFolder = fScratch.File(L"TVX\\");
    ASSERT_TRUE(StagePayload(fInstaller->Store(), installFolder));
    const std::wstring extractor = StagingFolder + L"unrar.exe";
    const std::wstring swap = fScratch.WriteFile(L"evil.exe", "MZ another program");

    // Readers and the loader may open it; writers, renames and deletions fail.
    HANDLE reader = CreateFileW(extractor.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    HANDLE writer = CreateFileW(extractor.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "opened for writing";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_FALSE(CopyFileW(swap.c_str(), extractor.c_str(), FALSE)) << "overwritten";
    EXPECT_FALSE(MoveFileExW(swap.c_str(), extractor.c_str(), MOVEFILE_REPLACE_EXISTING)) << "replaced";
    EXPECT_FALSE(MoveFileExW(extractor.c_str(), fScratch.File(L"moved.exe").c_str(), 0)) << "renamed";
    EXPECT_FALSE(DeleteFileW(extractor.c_str())) << "deleted";
    EXPECT_EQ(ReadBytes(extractor), FileBytes(UNRAR_EXE));

    // The held extractor still runs: the full extraction after the trial.
    ExtractArchive(StagingFolder + L"Harvex.rar", L"*.*", StagingFolder + L"Harvex");
    EXPECT_EQ(ReadBytes(StagingFolder + L"Harvex\\Harvex.exe"), "the product's executable");

    // Let go, it can be deleted (as the installation does at its end).
    ReleaseStagedExtractor();
    EXPECT_TRUE(DeleteFileW(extractor.c_str()));
}

TEST_F(StagedExtractorTest, AFileSwappedInBeforeTheHoldIsRefused)
{
    const std::wstring swapped = fScratch.WriteFile(L"staging\\unrar.exe", "MZ another program");
    EXPECT_THROW(HoldStagedExtractor(fInstaller->Store(), swapped), EPayloadDamaged);
    EXPECT_TRUE(DeleteFileW(swapped.c_str())) << "a refused file stays held";

    // The right bytes pass, and a second staging can write the file again.
    const std::wstring staged = fScratch.WriteFile(L"staging\\unrar.exe", FileBytes(UNRAR_EXE));
    EXPECT_NO_THROW(HoldStagedExtractor(fInstaller->Store(), staged));
    EXPECT_NO_THROW(StagePayload(fInstaller->Store(), fScratch.File(L"TVX\\")));
    EXPECT_NO_THROW(StagePayload(fInstaller->Store(), fScratch.File(L"TVX\\")));
}

}  // namespace
