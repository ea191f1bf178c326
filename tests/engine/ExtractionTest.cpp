// Extraction through an extractor program: the command line it gets, where it
// runs, the destination made first, the end of the wait, and a missing extractor.
#include "EngineTestSupport.h"
#include "engine/Extraction.h"
#include "engine/ExtractionProgress.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine_test;

namespace {

// Each test gets a scratch folder with a tmp staging folder in it, StagingFolder pointing there
// and an archive file inside, so ExtractArchive finds a real archive path; whether an extractor is
// present is left to each test.
class ExtractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AbortRequested is global, so it is cleared before each test; a flag left set would end
        // the next extraction's wait at once.
        AbortRequested = false;
        // The trailing backslash lets the tests append file names straight onto StagingFolder.
        StagingFolder = fScratch.Path() + L"Harvex\\tmp\\";
        // This also creates the tmp folder itself, so the archive's folder can be entered; the
        // archive's bytes are never examined.
        fScratch.WriteFile(L"Harvex\\tmp\\Harvex.rar", "not read by the stand-in");
    }
    // The abandon test sets the flag from another thread, so it is cleared here too, whatever the
    // test's outcome.
    void TearDown() override { AbortRequested = false; }

    // ExtractArchive runs unrar.exe from the staging folder, so writing STAND_IN_EXE under that
    // name decides which program is started; tests that skip this call have no extractor.
    void InstallStandInExtractor() { fScratch.WriteFile(L"Harvex\\tmp\\unrar.exe", FileBytes(STAND_IN_EXE)); }

    // What the stand-in recorded: command line, working folder, destination existed.
    std::vector<std::wstring> Record()
    {
        // The program writes its record as UTF-16 text, so the raw bytes are read and
        // reinterpreted as wide characters.
        const std::string bytes = ReadBytes(StagingFolder + L"command-line.txt");
        // Dividing by sizeof(wchar_t) drops an odd trailing byte rather than reading past the
        // buffer.
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        std::vector<std::wstring> lines;
        // Using <= yields a final empty line after a closing newline: "a\n" gives "a" and "",
        // while "a\nb" gives "a" and "b".
        for (size_t start = 0; start <= text.size();) {
            // When no newline is left, find returns npos, which is clamped to the text's end so
            // the last line is taken whole.
            const size_t end = std::min(text.find(L'\n', start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    test_support::ScratchFolder fScratch;
};

// Checks the exact command line, that the working folder is the staging folder, and that the
// destination already existed when the extractor started.
TEST_F(ExtractionTest, ExtractorGetsTheExactCommandLineInItsFolderWithTheDestinationMade)
{
    InstallStandInExtractor();
    const std::wstring archive = StagingFolder + L"Harvex.rar";
    const std::wstring destination = StagingFolder + L"Harvex";  // no trailing backslash, as the product's
    EXPECT_EQ(ExtractArchive(archive, L"*.*", destination), TExtractionEnd::eeFinished);

    const auto record = Record();
    // The record holds three lines: the command line, the working folder and "1" if the
    // destination existed.
    ASSERT_EQ(record.size(), 3u);
    // The password follows -p with no space, two spaces come before the archive, and the archive,
    // the mask and the destination are each quoted.
    EXPECT_EQ(record[0], L"\"" + StagingFolder + L"unrar.exe\" x -o+ -p" + Product::PayloadPassword +
                             L" -r -ri15 -s -y  \"" + archive + L"\" \"*.*\" \"" + destination + L"\"");
    // The reported working folder has no trailing backslash, so it is compared with StagingFolder
    // minus its last character, ignoring letter case.
    EXPECT_EQ(CompareStringOrdinal(record[1].c_str(), -1, (StagingFolder.substr(0, StagingFolder.size() - 1)).c_str(), -1,
                                   TRUE),
              CSTR_EQUAL)
        << WideToUtf8(record[1]);
    EXPECT_EQ(record[2], L"1") << "the destination did not exist when the extractor started";
}

TEST_F(ExtractionTest, AbandonedWaitEndsTheExtractorBeforeItReturns)
{
    InstallStandInExtractor();
    TStandInBehaviour hang(L"hang");  // writes Partial.txt, holds it open and never ends by itself
    const std::wstring destination = StagingFolder + L"Harvex";
    const std::wstring partial = destination + L"\\Partial.txt";
    // The wait is abandoned once the extractor has begun writing.
    std::thread watcher([&partial] {
        // Polls every 50 ms, up to 600 times (about 30 seconds), then sets the flag either way, so
        // the test cannot wait forever if the file never appears.
        for (int wait = 0; wait < 600 && GetFileAttributesW(partial.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait)
            Sleep(50);
        AbortRequested = true;
    });
    uint32_t exitCode = 0;
    EXPECT_EQ(ExtractArchive(StagingFolder + L"Harvex.rar", L"*.*", destination, &exitCode),
              TExtractionEnd::eeAbandoned);
    // The thread captures partial by reference, so it is joined before the file is touched or the
    // function returns.
    watcher.join();
    // Nothing holds the extractor's file any more: it was ended, not left writing.
    EXPECT_NE(DeleteFileW(partial.c_str()), FALSE) << GetLastError();
    // exitCode starts at 0, so a nonzero value shows that ExtractArchive filled it in from the
    // ended process.
    EXPECT_NE(exitCode, 0u);
}

TEST_F(ExtractionTest, ExtractorEndingWithAnErrorIsAFailureWithItsExitCode)
{
    InstallStandInExtractor();
    TStandInBehaviour fail(L"fail");
    uint32_t exitCode = 0;
    EXPECT_EQ(ExtractArchive(StagingFolder + L"Harvex.rar", L"*.*", StagingFolder + L"Harvex", &exitCode),
              TExtractionEnd::eeFailed);
    // The program's exit code is passed through to the caller unchanged.
    EXPECT_EQ(exitCode, 7u);
}

TEST_F(ExtractionTest, MissingExtractorEndsTheWaitWithoutAnExtraction)
{
    // No extractor is installed in this test, so there is no unrar.exe to start.
    EXPECT_EQ(ExtractArchive(StagingFolder + L"Harvex.rar", L"*.*", StagingFolder + L"Harvex"),
              TExtractionEnd::eeNotStarted);
    EXPECT_NE(GetFileAttributesW((StagingFolder + L"Harvex").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the destination is made before the extractor is looked for";
}

TEST_F(ExtractionTest, ArchiveFolderThatCannotBeEnteredExtractsNothing)
{
    InstallStandInExtractor();
    // The extractor is present, yet a missing archive folder still gives eeNotStarted.
    EXPECT_EQ(ExtractArchive(fScratch.Path() + L"no such folder\\Harvex.rar", L"*.*", StagingFolder + L"Harvex"),
              TExtractionEnd::eeNotStarted);
    // No command-line.txt means the program never ran.
    EXPECT_EQ(GetFileAttributesW((StagingFolder + L"command-line.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

namespace {

// The gauge follows an extractor that writes under a temporary name and renames it,
// over an equal file already there, as the project's extractor does.
TEST_F(ExtractionTest, GaugeMovesWhileTheExtractorWritesAndEndsFull)
{
    InstallStandInExtractor();
    const std::wstring destination = StagingFolder + L"Harvex";
    // A copy of slow.bin of the full size is already in the destination and will be replaced by
    // the extractor's rename.
    fScratch.WriteFile(L"Harvex\\tmp\\Harvex\\slow.bin", std::string(4 * 4096, 'x'));  // the trial's copy
    fScratch.WriteFile(L"Harvex\\tmp\\Harvex\\Sub\\other.txt", "there before, not counted");
    TRecordingWizard wizard(fScratch.Path());
    // The gauge expects 16384 bytes in all and watches the destination folder.
    TExtractionGauge gauge(wizard, destination, 4 * 4096);
    // The callback is called while ExtractArchive waits; each call lets the gauge look at the
    // destination again. The exit code is not wanted here, so nullptr is passed.
    EXPECT_EQ(ExtractArchive(StagingFolder + L"Harvex.rar", L"slow.bin", destination, nullptr, [&gauge] { gauge.Update(); }),
              TExtractionEnd::eeFinished);

    // The gauge maximum is set only once, to Steps.
    EXPECT_EQ(wizard.GaugeMaxima, std::vector<int>{TExtractionGauge::Steps});
    EXPECT_TRUE(wizard.GaugeVisible);
    ASSERT_FALSE(wizard.GaugePositions.empty());
    EXPECT_EQ(wizard.GaugePositions.back(), TExtractionGauge::Steps) << "the gauge ends full";
    // Only the 16384 bytes of slow.bin are counted, even though a file of the same size was
    // already there and other.txt exists.
    EXPECT_EQ(gauge.BytesSeen(), 4u * 4096u);
    bool partWay = false;
    // Checks two things at once: that some position lies strictly between empty and full, and that
    // no position is lower than the one before it.
    for (size_t i = 0; i < wizard.GaugePositions.size(); ++i) {
        const int position = wizard.GaugePositions[i];
        partWay = partWay || (position > 0 && position < TExtractionGauge::Steps);
        if (i > 0) {
            EXPECT_GE(position, wizard.GaugePositions[i - 1]) << "the gauge went back";
        }
    }
    EXPECT_TRUE(partWay) << "no position between empty and full was shown during the extraction";
}

}  // namespace
