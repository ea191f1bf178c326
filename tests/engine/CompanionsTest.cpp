// The companions' steps against a packed payload and an extractor program: the
// gauge counts what the archive yields, and a failed extraction is reported.
#include "EngineTestSupport.h"
#include "engine/Companions.h"
#include "engine/ExtractionProgress.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "engine/UnpackedSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace engine_test;

namespace {

class CompanionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AbortRequested = false;
        StagingFolder = InstallFolder() + L"Harvex\\tmp\\";
        fScratch.WriteFile(L"TVX\\Harvex\\tmp\\unrar.exe", FileBytes(STAND_IN_EXE));
    }

    std::wstring InstallFolder() const { return fScratch.Path() + L"TVX\\"; }
    // A compressed archive of the files, made by the project's archiver.
    std::string ArchiveOf(const std::vector<std::pair<std::wstring, std::string>>& aFiles) const
    {
        for (const auto& [name, bytes] : aFiles) fScratch.WriteFile(L"archived\\" + name, bytes);
        return MakeProductArchive(fScratch.Path() + L"archived\\");
    }

    test_support::ScratchFolder fScratch;
};

TEST_F(CompanionsTest, UnpackedBytesAreTheArchivedFilesSizesNotTheArchivesOwn)
{
    const std::string archive = ArchiveOf({{L"EImzo.exe", std::string(200000, 'a')}, {L"Readme.txt", "short"}});
    ASSERT_LT(archive.size(), 200000u) << "the archiver no longer compresses: the case shows nothing";
    fScratch.WriteFile(L"EImzo.rar", archive);
    EXPECT_EQ(ArchiveUnpackedBytes(fScratch.Path() + L"EImzo.rar", Product::PayloadPassword), 200005u);

    // Headers that cannot be read give no count: the caller falls back to the archive's size.
    EXPECT_EQ(ArchiveUnpackedBytes(fScratch.Path() + L"EImzo.rar", L"another password"), std::nullopt);
    fScratch.WriteFile(L"rar5.rar", std::string("Rar!\x1a\x07\x01\x00", 8) + std::string(64, '\0'));
    EXPECT_EQ(ArchiveUnpackedBytes(fScratch.Path() + L"rar5.rar", Product::PayloadPassword), std::nullopt);
    EXPECT_EQ(ArchiveUnpackedBytes(fScratch.Path() + L"missing.rar", Product::PayloadPassword), std::nullopt);
}

// The extractor writes the setup in four pieces: the gauge passes through the
// middle, as it would not if the small compressed archive's size were the total.
TEST_F(CompanionsTest, EImzoGaugeFollowsTheBytesTheArchiveYields)
{
    const TPackedInstaller installer(fScratch, {{L"EIMZO.1049", ArchiveOf({{L"slow.bin", std::string(4 * 4096, 'x')}})}});
    const TStandInBehaviour slow(L"slow");
    TRecordingWizard wizard(InstallFolder());
    InstallEImzo(wizard, installer.Store());

    EXPECT_EQ(wizard.GaugeMaxima, std::vector<int>{TExtractionGauge::Steps});
    const std::vector<int>& shown = wizard.GaugePositions;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int p) { return p > 0 && p < TExtractionGauge::Steps; }))
        << testing::PrintToString(shown);
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), TExtractionGauge::Steps) << "the gauge ended short";
    EXPECT_FALSE(wizard.GaugeVisible);
}

// An earlier copy of the companion's program lies where the failed extraction
// should have put it: the failure is reported all the same, with the exit code.
TEST_F(CompanionsTest, FailedExtractionIsReportedWithItsExitCodeDespiteAnEarlierCopy)
{
    const std::wstring eimzoSetup = StagingFolder + Product::EImzoSubfolder + Product::EImzoSetupExe;
    const std::wstring tool = InstallFolder() + Product::FolderName + Product::RemoteAssistantExe;
    const struct {
        const char* name;
        std::function<std::vector<std::wstring>(TWizardForEngine&, const TPayloadStore&)> step;
        std::wstring earlierCopy;
        std::wstring expected;
    } cases[] = {
        {"E-Imzo", InstallEImzo, eimzoSetup,
         L"E-Imzo: распаковка архива завершилась с кодом 7, программа установки не запущена"},
        {"remote-assistance tool", InstallRemoteAssistant, tool,
         L"Ammy admin: распаковка архива завершилась с кодом 7, " + tool + L" не извлечён"},
    };
    const TPackedInstaller installer(fScratch, {});
    const TStandInBehaviour fail(L"fail");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fScratch.WriteFile(c.earlierCopy.substr(fScratch.Path().size()), "an earlier copy");
        TRecordingWizard wizard(InstallFolder());
        EXPECT_EQ(c.step(wizard, installer.Store()), std::vector<std::wstring>{c.expected});
        EXPECT_TRUE(wizard.StatusTexts.empty()) << "a wait for a setup that was not started";
    }
    EXPECT_EQ(GetFileAttributesW((StagingFolder + Product::EImzoArchiveFile).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the staged archive stays after a failed extraction";
}

}  // namespace
