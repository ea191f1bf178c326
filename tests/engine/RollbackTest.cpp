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

TEST(RollbackTest, AJournalLeftByAnInterruptedCopyIsUndoneByTheNextStart)
{
    test_support::ScratchFolder scratch;
    const std::wstring install = scratch.Path() + L"TVX\\";
    const std::wstring staging = install + L"Harvex\\tmp\\";
    CreateFolderTree(staging);
    const std::wstring replaced = scratch.WriteFile(L"TVX\\Harvex\\GrDef.ini", "the earlier version");
    SetFileAttributesW(replaced.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    const std::wstring untouched = scratch.WriteFile(L"TVX\\Harvex\\Harvex.ini", "the user's settings");
    const auto before = test_support::SnapshotFolder(install, {L"HARVEX\\TMP\\"});

    {
        TProductRollback rollback(staging);
        rollback.PrepareFolder(install + L"Data\\NSIData\\");
        ASSERT_EQ(rollback.Announce(replaced, {replaced}), 0u);
        ASSERT_EQ(rollback.MoveAside(), 0u);
        scratch.WriteFile(L"TVX\\Harvex\\GrDef.ini", "the new version");
        ASSERT_EQ(rollback.Announce(L"", {install + L"Data\\NSIData\\NSIData.abs"}), 0u);
        scratch.WriteFile(L"TVX\\Data\\NSIData\\NSIData.abs", "new data");
        // A move that was journalled but never made, as when the power goes between the two:
        // the file announced as created there is still the earlier one.
        ASSERT_EQ(rollback.Announce(untouched, {untouched}), 0u);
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
