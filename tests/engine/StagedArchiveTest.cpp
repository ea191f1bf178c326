// The staged product archive between the staging and the installation: held
// so that no one can change, replace, rename or delete it, and so not read
// again by the installation; an archive that was not held is compared again.
#include "EngineTestSupport.h"
#include "engine/Extraction.h"
#include "engine/MainProductCopy.h"
#include "engine/ProcessState.h"
#include "engine/StagedArchive.h"
#include "engine/StagedExtractor.h"
#include "engine/Staging.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace {

class StagedArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AbortRequested = false;
        fArchive = MakeTwoFileProductArchive(fScratch);
        fInstaller = std::make_unique<TPackedInstaller>(
            fScratch, TPayloadFiles{{L"HARVEX.1049", fArchive},
                                    {L"UNRAR.1049", FileBytes(UNRAR_EXE)},
                                    {L"VERINFO.1049", "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n"
                                                      "[Harvex.exe]\r\nInstallPath=Harvex\\\r\n"
                                                      "[GrDef.ini]\r\nInstallPath=Harvex\\\r\n"},
                                    {L"RESINFO.1049", "Harvex.exe\r\nGrDef.ini\r\n"}});
        fInstallFolder = fScratch.File(L"TVX\\");
    }
    void TearDown() override
    {
        ReleaseStagedArchive();
        ReleaseStagedExtractor();
    }

    test_support::ScratchFolder fScratch;
    std::string fArchive;
    std::unique_ptr<TPackedInstaller> fInstaller;
    std::wstring fInstallFolder;
};

TEST_F(StagedArchiveTest, NoOneCanChangeTheStagedArchiveWhileItIsHeld)
{
    ASSERT_TRUE(StagePayload(fInstaller->Store(), fInstallFolder));
    const std::wstring archive = StagingFolder + L"Harvex.rar";
    EXPECT_TRUE(StagedArchiveHeld(archive));
    const std::wstring swap = fScratch.WriteFile(L"other.rar", "another archive");

    // Readers may open it (the extractor shares reading and writing); writers, renames and deletions fail.
    HANDLE reader = CreateFileW(archive.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    HANDLE writer = CreateFileW(archive.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "opened for writing";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_FALSE(CopyFileW(swap.c_str(), archive.c_str(), FALSE)) << "overwritten";
    EXPECT_FALSE(MoveFileExW(swap.c_str(), archive.c_str(), MOVEFILE_REPLACE_EXISTING)) << "replaced";
    EXPECT_FALSE(MoveFileExW(archive.c_str(), fScratch.File(L"moved.rar").c_str(), 0)) << "renamed";
    EXPECT_FALSE(DeleteFileW(archive.c_str())) << "deleted";
    EXPECT_EQ(ReadBytes(archive), fArchive);

    // A second staging (Back, then "Установить" again) keeps the held archive as it is.
    ASSERT_TRUE(StagePayload(fInstaller->Store(), fInstallFolder));
    EXPECT_TRUE(StagedArchiveHeld(archive));

    // The installation unpacks the held archive and lets it go before it deletes it.
    TRecordingWizard wizard(fInstallFolder);
    const TMainProductResult result = InstallMainProduct(wizard, fInstaller->Store());
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(ReadBytes(fInstallFolder + L"Harvex\\GrDef.ini"), "[Grid]\r\n");
    EXPECT_FALSE(StagedArchiveHeld(archive));
    EXPECT_FALSE(FileExists(archive)) << "the archive stayed";
}

// Staged by another run, or let go: the archive may have been changed, so the
// installation compares it with the payload and writes it again.
TEST_F(StagedArchiveTest, AnArchiveThatWasNotHeldIsComparedAndWrittenAgain)
{
    ASSERT_TRUE(StagePayload(fInstaller->Store(), fInstallFolder));
    const std::wstring archive = StagingFolder + L"Harvex.rar";
    ReleaseStagedArchive();
    std::string changed = fArchive;
    changed[changed.size() / 2] ^= 0x01;
    fScratch.WriteFile(L"TVX\\Harvex\\tmp\\Harvex.rar", changed);

    TRecordingWizard wizard(fInstallFolder);
    const TMainProductResult result = InstallMainProduct(wizard, fInstaller->Store());
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(ReadBytes(fInstallFolder + L"Harvex\\Harvex.exe"), "the product's executable");
    EXPECT_EQ(ReadBytes(fInstallFolder + L"Harvex\\GrDef.ini"), "[Grid]\r\n");
    EXPECT_FALSE(FileExists(archive));
}

}  // namespace

namespace {

// The archive goes beside the copy, yet is gone once the deletion's owner is:
// also when it was held, and when the deletion could not begin early because
// another program had it open (it is then deleted at once, as far as it can be).
TEST_F(StagedArchiveTest, TheArchiveIsGoneWhenItsDeletionEnds)
{
    ASSERT_TRUE(StagePayload(fInstaller->Store(), fInstallFolder));
    const std::wstring archive = StagingFolder + L"Harvex.rar";
    {
        const TArchiveDeletion deletion(archive);
        EXPECT_FALSE(StagedArchiveHeld(archive));
    }
    EXPECT_FALSE(FileExists(archive));

    const std::wstring other = fScratch.WriteFile(L"other.rar", "another archive");
    HANDLE reader = CreateFileW(other.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    { const TArchiveDeletion deletion(other); }
    EXPECT_TRUE(FileExists(other)) << "deleted while another program had it open without delete sharing";
    CloseHandle(reader);
    { const TArchiveDeletion deletion(other); }
    EXPECT_FALSE(FileExists(other));
}

}  // namespace
