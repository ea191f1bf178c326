// The payload checked against the packer's checksums before anything is
// written: a flipped byte in a small payload stops the first show's files, in
// a large one the staging, and an installer without checksums is refused.
#include "EngineTestSupport.h"
#include "engine/PayloadChecksums.h"
#include "engine/ProcessState.h"
#include "engine/StagedArchive.h"
#include "engine/StagedExtractor.h"
#include "engine/Staging.h"
#include "platform/FileWindows.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using namespace engine_test;

namespace {

class PayloadIntegrityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AbortRequested = false;
        fScratch.WriteFile(L"product\\Harvex.exe", "the product's executable");
        // Several mapped windows of the installer's file and two pieces of the
        // checksum table, the damage in a later one.
        std::string large(std::max(3 * size_t(TFileWindows::WindowSize), size_t(PayloadPieceBytes)) + 4321, '\0');
        for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 2654435761u) >> 13);
        fLarge = large;
    }

    TPayloadFiles Payload() const
    {
        return {{L"HARVEX.1049", fLarge},
                {L"EIMZO.1049", "the E-Imzo archive's bytes"},
                {L"AA.2115", "the remote assistant archive's bytes"},
                {L"UNRAR.1049", "the extractor's bytes, twice"},
                {L"UNRAR.2115", "the extractor's bytes, twice"},
                {L"VERINFO.1049", "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n"},
                {L"RESINFO.1049", "Harvex.exe\r\n"},
                {L"CHANGE.1049", "change log of the product"}};
    }

    // A new empty folder of the scratch folder.
    static std::wstring NewFolder(const test_support::ScratchFolder& aScratch, const std::wstring& aName)
    {
        CreateFolderTree(aScratch.File(aName));
        return aScratch.File(aName);
    }

    // Nothing at all below the folder.
    static bool Empty(const std::wstring& aFolder) { return ListFolderEntries(aFolder + L"*").empty(); }

    test_support::ScratchFolder fScratch;
    std::string fLarge;
};

TEST_F(PayloadIntegrityTest, AnIntactInstallerWritesItsFiles)
{
    TPackedInstaller installer(fScratch, Payload());
    const std::wstring folder = NewFolder(fScratch, L"temp\\");
    WriteStartupFiles(installer.Store(), folder);
    EXPECT_EQ(ReadBytes(folder + L"unrar.exe"), "the extractor's bytes, twice");
    installer.Store().ExtractResourceToFile(L"Harvex", folder + L"Harvex.rar");
    EXPECT_EQ(ReadBytes(folder + L"Harvex.rar"), fLarge);
}

TEST_F(PayloadIntegrityTest, AFlippedByteOfASmallPayloadStopsTheFirstShowBeforeItsFirstFile)
{
    for (const wchar_t* damaged : {L"VERINFO.1049", L"RESINFO.1049", L"UNRAR.1049", L"CHANGE.1049"}) {
        test_support::ScratchFolder scratch;
        TPackedInstaller installer(scratch, Payload(), {false, damaged});
        const std::wstring folder = NewFolder(scratch, L"temp\\");
        EXPECT_THROW(WriteStartupFiles(installer.Store(), folder), EPayloadDamaged) << WideToUtf8(damaged);
        EXPECT_TRUE(Empty(folder)) << WideToUtf8(damaged) << ": a file was written";
    }
}

TEST_F(PayloadIntegrityTest, AFlippedByteOfAnArchiveStopsTheStagingBeforeItsFolderExists)
{
    const struct {
        const wchar_t* damaged;
        double at;  // the flipped byte's place in the payload
        const wchar_t* asked;
    } cases[] = {{L"HARVEX.1049", 0.0, L"Harvex"},
                 {L"HARVEX.1049", 0.5, L"Harvex"},
                 {L"HARVEX.1049", 1.0, L"Harvex"},  // its last byte, in the short last piece
                 {L"EIMZO.1049", 0.5, L"EImzo"},
                 {L"AA.2115", 0.5, L"AA"}};
    for (const auto& [damaged, at, asked] : cases) {
        test_support::ScratchFolder scratch;
        TPackedInstaller installer(scratch, Payload(), {false, damaged, at});
        const std::wstring installFolder = NewFolder(scratch, L"TVX\\");
        EXPECT_THROW(StagePayload(installer.Store(), installFolder), EPayloadDamaged) << WideToUtf8(damaged);
        EXPECT_TRUE(Empty(installFolder)) << WideToUtf8(damaged) << ": something was staged";
        // Every later write of that payload is refused too.
        EXPECT_THROW(installer.Store().ExtractResourceToFile(asked, scratch.File(L"again.rar")), EPayloadDamaged);
    }
}

// The window hears when the archives' check starts and when it ends, whatever
// its outcome, with nothing staged before the end; its messages run meanwhile.
TEST_F(PayloadIntegrityTest, TheCheckOfTheArchivesIsAnnouncedAndLetsTheWindowAnswer)
{
    const struct {
        const char* what;
        bool damaged;
    } cases[] = {{"intact", false}, {"damaged", true}};
    for (const auto& c : cases) {
        test_support::ScratchFolder scratch;
        TPackedInstaller installer(scratch, Payload(), {false, c.damaged ? L"HARVEX.1049" : L""});
        const std::wstring installFolder = NewFolder(scratch, L"TVX\\");

        // A message posted as the check starts is served before it ends.
        static bool checking = false;
        static bool servedWhileChecking = false;
        checking = servedWhileChecking = false;
        const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        const auto procedure = [](HWND aWindow, UINT aMessage, WPARAM aW, LPARAM aL) -> LRESULT {
            if (aMessage == WM_APP) servedWhileChecking = checking;
            return DefWindowProcW(aWindow, aMessage, aW, aL);
        };
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+procedure));

        std::vector<std::string> heard;
        const TCheckNotice notice = [&](bool aChecking) {
            heard.push_back((aChecking ? "start, " : "end, ") + std::string(Empty(installFolder) ? "nothing staged" : "staged"));
            checking = aChecking;
            if (aChecking) PostMessageW(window, WM_APP, 0, 0);
        };
        if (c.damaged) EXPECT_THROW(StagePayload(installer.Store(), installFolder, notice), EPayloadDamaged);
        else StagePayload(installer.Store(), installFolder, notice);
        DestroyWindow(window);
        EXPECT_EQ(heard, (std::vector<std::string>{"start, nothing staged", "end, nothing staged"})) << c.what;
        EXPECT_TRUE(servedWhileChecking) << c.what << ": the window's message waited for the end of the check";
    }
}

// The archives' check begun as the wizard first shows, while the user reads
// the pages: the staging waits for its outcome (and only then says that the
// installer checks itself) and still refuses a damaged archive before its
// folder gets anything.
TEST_F(PayloadIntegrityTest, TheCheckBegunAtTheFirstShowStillRefusesADamagedArchive)
{
    const struct {
        const char* what;
        const wchar_t* damaged;
        double at;
    } cases[] = {{"intact", L"", 0.0},
                 {"the product's archive, its first byte", L"HARVEX.1049", 0.0},
                 {"the product's archive, its last byte", L"HARVEX.1049", 1.0},
                 {"the E-Imzo archive", L"EIMZO.1049", 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchFolder scratch;
        TPackedInstaller installer(scratch, Payload(), {false, c.damaged, c.at});
        const std::wstring installFolder = NewFolder(scratch, L"TVX\\");
        installer.Store().CheckInBackground(ArchivePayloads());
        std::vector<bool> heard;
        const TCheckNotice notice = [&](bool aChecking) { heard.push_back(aChecking); };
        if (*c.damaged != 0) {
            EXPECT_THROW(StagePayload(installer.Store(), installFolder, notice), EPayloadDamaged);
            EXPECT_TRUE(Empty(installFolder)) << "something was staged";
            EXPECT_EQ(heard, (std::vector<bool>{true, false}));
            continue;
        }
        // The user takes a while on the pages: the check ends meanwhile.
        for (int i = 0; i < 600 && !installer.Store().Verified(ArchivePayloads()); ++i) Sleep(50);
        ASSERT_TRUE(installer.Store().Verified(ArchivePayloads()));
        EXPECT_NO_THROW(StagePayload(installer.Store(), installFolder, notice));
        EXPECT_TRUE(heard.empty()) << "the page said that the installer checks itself after the check had ended";
        EXPECT_EQ(ReadBytes(installFolder + L"Harvex\\tmp\\Harvex.rar"), fLarge);
        ReleaseStagedArchive();
        ReleaseStagedExtractor();
    }
}

// The window closing while the check runs: the store goes at once, its
// workers stopped and waited for, and the installer's file is let go.
TEST_F(PayloadIntegrityTest, AStoreThatGoesWhileItsCheckRunsStopsIt)
{
    std::wstring path;
    {
        TPackedInstaller installer(fScratch, Payload());
        path = installer.Path();
        installer.Store().CheckInBackground(ArchivePayloads());
    }
    HANDLE sole = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(sole, INVALID_HANDLE_VALUE) << "a worker still reads the installer's file";
    if (sole != INVALID_HANDLE_VALUE) CloseHandle(sole);
}

TEST_F(PayloadIntegrityTest, AnInstallerWithoutChecksumsIsRefusedLikeADamagedOne)
{
    TPackedInstaller installer(fScratch, Payload(), {true, L""});
    const std::wstring folder = NewFolder(fScratch, L"temp\\");
    EXPECT_THROW(WriteStartupFiles(installer.Store(), folder), EPayloadDamaged);
    EXPECT_THROW(installer.Store().ExtractResourceToFile(L"Harvex", folder + L"Harvex.rar"), EPayloadDamaged);
    EXPECT_TRUE(Empty(folder));
}

}  // namespace
