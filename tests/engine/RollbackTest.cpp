// The product copy's rollback against real files: an installation cut off
// half-way (the process gone, its journal left) is undone by the next start.
#include "EngineTestSupport.h"
#include "FolderSnapshot.h"
#include "engine/Rollback.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine_test;

namespace {

// An installed product with one file the copy replaces, and its staging folder.
class RollbackTest : public ::testing::Test {
protected:
    RollbackTest() { CreateFolderTree(staging); }

    test_support::ScratchFolder scratch;
    const std::wstring install = scratch.Path() + L"TVX\\";
    const std::wstring staging = install + L"Harvex\\tmp\\";
    const std::wstring replaced = scratch.WriteFile(L"TVX\\Harvex\\GrDef.ini", "the earlier version");
};

TEST_F(RollbackTest, AJournalLeftByAnInterruptedCopyIsUndoneByTheNextStart)
{
    SetFileAttributesW(replaced.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    const std::wstring untouched = scratch.WriteFile(L"TVX\\Harvex\\Harvex.ini", "the user's settings");
    const auto before = test_support::SnapshotFolder(install, {L"HARVEX\\TMP\\"});

    {
        TProductRollback rollback(staging);
        const std::vector<std::wstring> folders = rollback.PlanFolder(install + L"Data\\NSIData\\", true);
        ASSERT_EQ(folders, (std::vector<std::wstring>{install + L"Data", install + L"Data\\NSIData"}));
        const std::wstring backup = rollback.PlanChange(replaced, {replaced});
        ASSERT_EQ(rollback.WritePlanned(), 0u);
        for (const std::wstring& folder : folders) ASSERT_TRUE(CreateFolderTree(folder));
        ASSERT_EQ(rollback.MoveAside(replaced, backup), 0u);
        scratch.WriteFile(L"TVX\\Harvex\\GrDef.ini", "the new version");
        // A batch of three entries journalled in one write; the process ends after the first one's change.
        const std::vector<std::wstring> more = rollback.PlanFolder(install + L"Data\\NSIData\\Sub\\", true);
        rollback.PlanChange(L"", {install + L"Data\\NSIData\\NSIData.abs"});
        rollback.PlanChange(L"", {install + L"Data\\NSIData\\Sub\\Never.abs"});
        // A move that was journalled but never made, as when the power goes between the two:
        // the file announced as created there is still the earlier one.
        rollback.PlanChange(untouched, {untouched});
        ASSERT_EQ(rollback.WritePlanned(), 0u);
        scratch.WriteFile(L"TVX\\Data\\NSIData\\NSIData.abs", "new data");
        EXPECT_EQ(more, std::vector<std::wstring>{install + L"Data\\NSIData\\Sub"});
        // The process ends here: no Restore, no Commit.
    }
    // The power went while the next line was written.
    std::ofstream(std::filesystem::path(staging + L"rollback.journal"), std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(L"M|C:\\x"), 12);
    ASSERT_TRUE(FileExists(staging + L"rollback.journal"));

    const TInterruptedInstallation outcome = RestoreInterruptedInstallation(staging);
    EXPECT_TRUE(outcome.Found);
    EXPECT_TRUE(outcome.NotRestored.empty());
    const auto after = test_support::SnapshotFolder(install, {L"HARVEX\\TMP\\"});
    EXPECT_TRUE(after == before) << test_support::DescribeDifferences(before, after);
    EXPECT_FALSE(FileExists(staging + L"rollback.journal"));
    EXPECT_FALSE(FolderExists(staging + L"Backup"));

    // Nothing left to undo on the start after.
    EXPECT_FALSE(RestoreInterruptedInstallation(staging).Found);
}

}  // namespace

// An undo that cannot put a file back (a program holds the newer copy open) keeps
// the earlier file: the next copy's start keeps the old backup and journal under
// numbered names instead of emptying the backup folder for its own.
TEST_F(RollbackTest, ANewCopyKeepsTheBackupOfAnUndoThatCouldNotFinish)
{
    {
        TProductRollback rollback(staging);
        const std::wstring backup = rollback.PlanChange(replaced, {replaced});
        ASSERT_EQ(rollback.WritePlanned(), 0u);
        ASSERT_EQ(rollback.MoveAside(replaced, backup), 0u);
        scratch.WriteFile(L"TVX\\Harvex\\GrDef.ini", "the new version");
        // The process ends here: no Restore, no Commit.
    }
    // A program holds the new copy open without sharing its deletion.
    HANDLE held = CreateFileW(replaced.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    {
        TProductRollback next(staging);
        EXPECT_TRUE(FileExists(staging + L"rollback.journal"));
    }
    CloseHandle(held);

    EXPECT_EQ(ReadBytes(staging + L"Backup.1\\1"), "the earlier version");
    EXPECT_TRUE(FileExists(staging + L"rollback.journal.1"));
    EXPECT_EQ(ReadBytes(replaced), "the new version");
}
