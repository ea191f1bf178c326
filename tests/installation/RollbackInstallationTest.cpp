// Failed, abandoned and interrupted updates over an earlier installation,
// through the installer's real window under Wine: the failure is named on
// screen and the install folder, the registry and the kept files stay exactly
// as they were.
#include "FolderSnapshot.h"
#include "InstallationFixture.h"
#include "PayloadVariant.h"
#include "RunningProgram.h"
#include "installer/ControlIds.h"
#include "installer/WizardTexts.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>

using namespace installer_driver;
using namespace std::chrono_literals;

namespace {

// The demonstration file list with aExtra lines put in after its second entry.
std::string FileListWith(const std::string& aExtra)
{
    std::string list = DemoFile(L"resinfo.ini");
    const size_t second = list.find("\r\n", list.find("\r\n") + 2) + 2;
    return list.insert(second, aExtra);
}

// A program holding a file open without sharing until the object goes.
class THeldFile : public test_support::TRunningProgram {
public:
    THeldFile(const std::wstring& aFile, const std::wstring& aMarker)
        : TRunningProgram(STAND_IN, L"hold \"" + aFile + L"\" \"" + aMarker + L"\"", aMarker)
    {
    }
};

class RollbackInstallationTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // An earlier installation: every file the manifest names, with one
        // hidden file and the user's kept files; the registry records it.
        RecordInstalled(L"5", L"10", L"150");
        fKey.SetText(L"UpdateState", L"0");
        fKey.SetText(L"LastWorkedBuild", L"140");
        for (const wchar_t* file :
             {L"Harvex\\GrDef.ini", L"Harvex\\Harvex.ini", L"Readme.txt", L"Harvex\\Help\\Help.htm",
              L"Harvex\\Help\\Readme.txt", L"Harvex\\Updates\\157UpdateNSI.sql", L"Data\\NSIData\\NSIData.abs",
              L"Data\\NSIUser\\NSIUser.abs", L"Data\\WorkData510\\WorkData.abs",
              L"Harvex\\WordDoc\\Shablons\\Declaration.dot", L"Harvex\\verinfo.ini", L"Harvex\\rar.exe"}) {
            std::filesystem::create_directories(std::filesystem::path(InstallFolder() + file).parent_path());
            WriteFileBytes(InstallFolder() + file, "earlier " + std::filesystem::path(file).filename().string());
        }
        SetFileAttributesW((InstallFolder() + L"Harvex\\GrDef.ini").c_str(), FILE_ATTRIBUTE_HIDDEN);
        fRegistryBefore = fKey.Values();
        fFolderBefore = Snapshot();
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", nullptr);
        InstallationTest::TearDown();
    }

    test_support::TFolderSnapshot Snapshot() const
    {
        // The staging folder and the installation's log are the installer's own; everything else counts.
        return test_support::SnapshotFolder(InstallFolder(), {L"HARVEX\\TMP\\", L"HARVEX\\INSTALL.LOG"});
    }
    void ExpectAsBefore()
    {
        const auto now = Snapshot();
        EXPECT_TRUE(now == fFolderBefore) << test_support::DescribeDifferences(fFolderBefore, now);
        EXPECT_EQ(fKey.Values(), fRegistryBefore);
        EXPECT_FALSE(Exists(StagingFolder() + L"rollback.journal"));
    }

    // Starts an update with only the product chosen and presses "Установить".
    void StartUpdate(TInstallerRun& aRun)
    {
        StartToNewsPage(aRun, {true, false, false}, /*aTypeFolder=*/false);
        ASSERT_FALSE(HasFatalFailure());
        aRun.Press(idNext);
    }

    std::map<std::wstring, std::wstring> fRegistryBefore;
    test_support::TFolderSnapshot fFolderBefore;
};

struct TFailedUpdate {
    const char* name;
    std::map<std::wstring, std::string> payload;  // replaced payload files
    const wchar_t* extractor;                     // the stand-in's behaviour, or none: the real extractor
    // Prepares the case in the install folder; the text the report must hold.
    std::function<std::wstring(const std::wstring& aInstallFolder)> expectedText;
};

TEST_F(RollbackInstallationTest, FailedUpdatesLeaveTheEarlierInstallationExactlyAsItWas)
{
    const std::string standIn = ReadFileBytes(std::filesystem::path(STAND_IN));
    const TFailedUpdate cases[] = {
        {"a listed file missing from the archive",
         {{L"RESINFO.1049", FileListWith("Absent.txt\r\n")}},
         nullptr,
         [](const std::wstring& aFolder) { return aFolder + L"Absent.txt"; }},
        {"a read-only destination in the middle of the list", {}, nullptr,
         [](const std::wstring& aFolder) {
             SetFileAttributesW((aFolder + L"Harvex\\Help\\Readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
             return std::wstring(L"Help\\Readme.txt");  // the manifest writes the folder "harvex\"
         }},
        {"the extractor ending with exit code 7", {{L"UNRAR.1049", standIn}}, L"fail",
         [](const std::wstring&) { return std::wstring(L"кодом 7"); }},
        {"a manifest row that leads out of the install folder",
         {{L"VERINFO.1049", DemoFile(L"verinfo.ini") + "[Escape.txt]\r\nInstallPath=..\\Outside\\\r\nReadOnly=0\r\n"},
          {L"RESINFO.1049", FileListWith("Escape.txt\r\n")}},
         nullptr,
         [](const std::wstring&) { return std::wstring(L"..\\Outside\\"); }},
    };
    for (const TFailedUpdate& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the earlier installation again.
        test_support::ScratchFolder variantScratch;
        const std::wstring installer = c.payload.empty() ? DEMO_INSTALLER : PackVariant(variantScratch, c.payload);
        SetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", c.extractor);
        const std::wstring expected = c.expectedText(InstallFolder());
        fFolderBefore = Snapshot();

        TInstallerRun run(installer);
        StartUpdate(run);
        ASSERT_FALSE(HasFatalFailure());
        const auto report = run.AnswerMessageBox(300s, IDOK);
        ASSERT_TRUE(report);
        EXPECT_NE(report->find(L"Установка не завершена"), std::wstring::npos) << testing::PrintToString(*report);
        EXPECT_NE(report->find(expected), std::wstring::npos) << testing::PrintToString(*report);
        EXPECT_NE(report->find(L"Прежние файлы программы возвращены на место"), std::wstring::npos);
        ASSERT_TRUE(run.WaitForPage(TPage::Finish, 60s));
        EXPECT_EQ(run.TextOf(idLbl5), WizardTexts::InstallationFailed);
        run.Press(idNext);
        EXPECT_TRUE(run.WaitForExit(60s));

        ExpectAsBefore();
        EXPECT_FALSE(Exists(fScratch.Path() + L"Outside"));
        SetFileAttributesW((InstallFolder() + L"Harvex\\Help\\Readme.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(RollbackInstallationTest, ADestinationHeldOpenByARunningProgramFailsTheUpdateAndIsPutBack)
{
    const std::wstring held = InstallFolder() + L"Data\\NSIData\\NSIData.abs";
    auto holder = std::make_unique<THeldFile>(held, fScratch.Path() + L"held");
    TInstallerRun run(DEMO_INSTALLER);
    StartUpdate(run);
    ASSERT_FALSE(HasFatalFailure());
    const auto report = run.AnswerMessageBox(300s, IDOK);
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(L"NSIData.abs"), std::wstring::npos) << testing::PrintToString(*report);
    EXPECT_EQ(report->find(L"не удалось вернуть"), std::wstring::npos) << testing::PrintToString(*report);
    ASSERT_TRUE(run.WaitForPage(TPage::Finish, 60s));
    run.Press(idNext);
    EXPECT_TRUE(run.WaitForExit(60s));
    holder.reset();  // the file can be read again
    DeleteFileW((fScratch.Path() + L"held").c_str());
    ExpectAsBefore();
}

// The user closes the window and confirms while aDuring holds; the earlier installation comes back.
void AbandonUpdate(TInstallerRun& aRun, const std::function<bool()>& aDuring)
{
    ASSERT_TRUE(aRun.WaitUntil(aDuring, 300s));
    aRun.CloseWindow();
    const auto question = aRun.AnswerMessageBox(30s, IDYES);
    ASSERT_TRUE(question);
    EXPECT_EQ(*question, WizardTexts::AskAbortOnClose);
    const auto report = aRun.AnswerMessageBox(120s, IDOK);
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(L"прервана пользователем"), std::wstring::npos) << testing::PrintToString(*report);
    EXPECT_TRUE(aRun.WaitForExit(60s));
}

TEST_F(RollbackInstallationTest, AbandonedDuringTheExtractionTheExtractorIsEndedAndNothingCopied)
{
    SetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", L"hang");  // writes part of the files, then waits
    TInstallerRun run(PackVariant(fScratch, {{L"UNRAR.1049", ReadFileBytes(std::filesystem::path(STAND_IN))}}));
    StartUpdate(run);
    ASSERT_FALSE(HasFatalFailure());
    const std::wstring partial = StagingFolder() + L"Harvex\\Partial.txt";
    AbandonUpdate(run, [&] { return Exists(partial); });
    ExpectAsBefore();
    // The extractor was ended: nothing holds its file, which the clean-up removed.
    EXPECT_FALSE(Exists(partial));
}

// An update whose copy takes a while: the file list names one file many times.
std::wstring SlowCopyInstaller(const test_support::ScratchFolder& aScratch)
{
    std::string repeated;
    for (int i = 0; i < 1500; ++i) repeated += "GrDef.ini\r\n";
    return PackVariant(aScratch, {{L"RESINFO.1049", FileListWith(repeated)}});
}

int GaugePosition(const TInstallerRun& aRun)
{
    DWORD_PTR position = 0;
    SendMessageTimeoutW(aRun.Control(idG1), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 2000, &position);
    return static_cast<int>(position);
}

TEST_F(RollbackInstallationTest, AbandonedDuringTheCopyEveryFileComesBack)
{
    TInstallerRun run(SlowCopyInstaller(fScratch));
    StartUpdate(run);
    ASSERT_FALSE(HasFatalFailure());
    AbandonUpdate(run, [&] { return GaugePosition(run) > 20; });
    ExpectAsBefore();
}

TEST_F(RollbackInstallationTest, KilledDuringTheCopyTheNextStartsRestoreTheEarlierInstallation)
{
    {
        TInstallerRun run(SlowCopyInstaller(fScratch));
        StartUpdate(run);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run.WaitUntil([&] { return GaugePosition(run) >= 760; }, 300s));
        TerminateProcess(run.ProcessHandle(), 1);
        ASSERT_TRUE(run.WaitForExit(30s));
    }
    ASSERT_TRUE(Exists(StagingFolder() + L"rollback.journal")) << "the copy had ended before the kill";
    EXPECT_NE(Snapshot(), fFolderBefore);

    {
        // A program holds the newer copy open: the next start cannot put the
        // earlier file back, and says so instead of saying everything is back.
        const std::wstring newer = InstallFolder() + L"Harvex\\GrDef.ini";
        THeldFile holder(newer, fScratch.Path() + L"held");
        TInstallerRun held(DEMO_INSTALLER);
        const auto notice = held.AnswerMessageBox(90s, IDOK);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->rfind(WizardTexts::InterruptedInstallationNotUndone, 0), 0u) << testing::PrintToString(*notice);
        EXPECT_NE(notice->find(L"\r" + newer + L"\r"), std::wstring::npos) << testing::PrintToString(*notice);
        EXPECT_NE(notice->find(WizardTexts::EarlierCopiesKeptIn + StagingFolder() + L"Backup\\"), std::wstring::npos)
            << testing::PrintToString(*notice);
        ASSERT_TRUE(held.WaitForWizard(30s));
        held.Press(idCancel);
        EXPECT_TRUE(held.AnswerMessageBox(30s, IDYES));
        EXPECT_TRUE(held.WaitForExit(60s));
    }
    ASSERT_TRUE(Exists(StagingFolder() + L"rollback.journal")) << "the undo was taken as finished";

    // Once the program has let go, the next start puts back what is left.
    TInstallerRun again(DEMO_INSTALLER);
    const auto notice = again.AnswerMessageBox(90s, IDOK);
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, WizardTexts::InterruptedInstallationUndone);
    ASSERT_TRUE(again.WaitForWizard(30s));
    ASSERT_TRUE(again.WaitForPage(TPage::Welcome, 30s));
    // The mode is decided on the restored folder: an update of the earlier version.
    EXPECT_NE(again.TextOf(idLbl5).find(L"обнов"), std::wstring::npos);
    again.Press(idCancel);
    EXPECT_TRUE(again.AnswerMessageBox(30s, IDYES));
    EXPECT_TRUE(again.WaitForExit(60s));
    ExpectAsBefore();
}

TEST_F(RollbackInstallationTest, ProductLeftOutInAnUpdateKeepsItsVersionRecordsAndManifest)
{
    TInstallerRun run(DEMO_INSTALLER);
    StartToNewsPage(run, {false, false, false}, /*aTypeFolder=*/false);
    ASSERT_FALSE(HasFatalFailure());
    run.Press(idNext);
    ASSERT_TRUE(run.WaitForPage(TPage::Finish, 300s));
    run.Press(idNext);
    EXPECT_TRUE(run.WaitForExit(60s));
    EXPECT_EQ(fKey.Values(), fRegistryBefore);
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"verinfo.ini"), "earlier verinfo.ini");
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"GrDef.ini"), "earlier GrDef.ini");
}

TEST_F(RollbackInstallationTest, ACompanionOrShortcutThatFailsIsARemarkAndTheProductsVersionIsRecorded)
{
    // The remote-assistance archive cannot be unpacked; the all-users desktop folder does not exist.
    const std::wstring installer = PackVariant(fScratch, {{L"AA.2115", "not an archive"}});
    fDesktops.reset();
    fDesktops.emplace(fScratch.Path() + L"NoSuchDesktop\\", UserDesktop());

    TInstallerRun run(installer);
    StartToNewsPage(run, {true, false, true}, /*aTypeFolder=*/false);
    ASSERT_FALSE(HasFatalFailure());
    run.Press(idNext);
    ASSERT_TRUE(run.WaitForPage(TPage::Finish, 300s));
    const std::wstring finish = run.TextOf(idLbl5);
    EXPECT_TRUE(run.MessageBoxes().empty());
    run.Press(idNext);
    EXPECT_TRUE(run.WaitForExit(60s));

    EXPECT_EQ(finish.rfind(L"Программа установлена с замечаниями:", 0), 0u) << testing::PrintToString(finish);
    EXPECT_NE(finish.find(L"Ammy admin"), std::wstring::npos) << testing::PrintToString(finish);
    EXPECT_NE(finish.find(L"Тарвис шаблоны.lnk"), std::wstring::npos) << testing::PrintToString(finish);
    // The product's files are the new ones; the kept ones stay the user's.
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"GrDef.ini"), SourceFile("GrDef.ini"));
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"Harvex.ini"), "earlier Harvex.ini");
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"verinfo.ini"), DemoFile(L"verinfo.ini"));
    ExpectRecorded(L"5.10.150");
}

TEST_F(RollbackInstallationTest, AFailedEImzoExtractionIsARemarkAndNoSetupIsStarted)
{
    // An earlier run's setup stays in the staging folder; this run's extractor fails.
    std::filesystem::create_directories(StagingFolder() + L"EImzo");
    std::filesystem::copy_file(DEMO_BUILD_DIR L"\\programs\\demo_eimzo\\EImzo.exe", StagingFolder() + L"EImzo\\EImzo.exe");
    SetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", L"fail");
    SetEnvironmentVariableW(L"DEMO_AUTOCLOSE_SECONDS", nullptr);  // a setup once started waits for its user
    TInstallerRun run(PackVariant(fScratch, {{L"UNRAR.1049", ReadFileBytes(std::filesystem::path(STAND_IN))}}));
    StartToNewsPage(run, {false, true, false}, /*aTypeFolder=*/false);
    ASSERT_FALSE(HasFatalFailure());
    run.Press(idNext);
    bool setupShown = false;
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            setupShown = setupShown || FindWindowTitled(L"E-Imzo") != nullptr;
            return setupShown || run.ActivePage() == TPage::Finish;
        },
        300s));
    EXPECT_FALSE(setupShown) << "a setup the failed extraction did not write was started";
    EXPECT_EQ(run.TextOf(idLbl5), L"Программа установлена с замечаниями:\r\nE-Imzo: распаковка архива завершилась с "
                                  L"кодом 7, программа установки не запущена");
    EXPECT_TRUE(run.MessageBoxes().empty());
    run.Press(idNext);
    EXPECT_TRUE(run.WaitForExit(60s));
    EXPECT_EQ(fKey.Values(), fRegistryBefore);
}

// The Unix path of a Windows path, from Wine's own export; empty elsewhere.
std::string UnixPathOf(const std::wstring& aPath)
{
    using TGetUnixName = char*(CDECL*)(const wchar_t*);
    const auto get = reinterpret_cast<TGetUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (get == nullptr) return {};
    char* unix = get(aPath.c_str());
    if (unix == nullptr) return {};
    std::string path = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

TEST_F(RollbackInstallationTest, ALinkMadeBeforehandInTheStagingFolderIsNeverFollowed)
{
    // Wine makes neither junctions nor Windows symbolic links; a link made by
    // the host system shows there as a folder that is a reparse point.
    const std::wstring outside = fScratch.Path() + L"Outside\\";
    std::filesystem::create_directories(outside);
    WriteFileBytes(outside + L"victim.txt", "not the installer's");
    std::filesystem::create_directories(StagingFolder());
    const std::string target = UnixPathOf(outside), link = UnixPathOf(StagingFolder() + L"Harvex");
    if (target.empty() || link.empty()) GTEST_SKIP() << "no host system to make a link with";
    std::wstring command = L"Z:\\bin\\ln -s \"" + std::wstring(target.begin(), target.end()) + L"\" \"" +
                           std::wstring(link.begin(), link.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int wait = 0; wait < 50 && (GetFileAttributesW((StagingFolder() + L"Harvex").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0; ++wait)
        Sleep(100);
    ASSERT_NE(GetFileAttributesW((StagingFolder() + L"Harvex").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    const auto outsideBefore = test_support::SnapshotFolder(outside);

    TInstallerRun run(DEMO_INSTALLER);
    StartUpdate(run);
    ASSERT_FALSE(HasFatalFailure());
    const auto refusal = run.AnswerMessageBox(120s, IDOK);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find(StagingFolder() + L"Harvex\\"), std::wstring::npos) << testing::PrintToString(*refusal);
    EXPECT_NE(refusal->find(L"ссылкой"), std::wstring::npos) << testing::PrintToString(*refusal);
    EXPECT_EQ(run.ActivePage(), TPage::News);
    run.Press(idCancel);
    EXPECT_TRUE(run.AnswerMessageBox(30s, IDYES));
    EXPECT_TRUE(run.WaitForExit(60s));

    const auto outsideAfter = test_support::SnapshotFolder(outside);
    EXPECT_TRUE(outsideAfter == outsideBefore) << test_support::DescribeDifferences(outsideBefore, outsideAfter);
    ExpectAsBefore();
    RemoveDirectoryW((StagingFolder() + L"Harvex").c_str());  // Wine follows it: the folder outside, if empty
}

}  // namespace
