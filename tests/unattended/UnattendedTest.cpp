// Whole unattended installations (/S) and removals with the demonstration
// payload, the real installer and uninstaller under Wine: exit codes, the log,
// the "Apps & Features" entry as Wine's own lister shows it.
#include "UnattendedFixture.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "InstallerDriver.h"

namespace {

bool Listed(const std::string& aList)
{
    return aList.find("Harvex|||") != std::string::npos;
}

// A drive letter that names no drive: no free-space probe passes there.
TEST_F(UnattendedTest, NewInstallationWithTheDefaultsLogsEveryStepAndRegistersForAppsAndFeatures)
{
    // The folder as /D= gives it, without "TVX\": the field's rule appends it.
    const std::wstring typed = fScratch.Path().substr(0, fScratch.Path().size() - 1);
    ASSERT_EQ(RunInstaller(L"/S \"/D=" + typed + L"\""), 0u);

    ExpectProductFilesFromPayload();
    EXPECT_TRUE(Exists(ProductFolder() + L"AA_v3.exe"));
    EXPECT_TRUE(Exists(ProductFolder() + L"uninstall.exe"));
    ExpectShortcuts();
    ExpectRecorded(L"0.0.0");

    // The log lies beside the staging folder, in the product folder.
    const std::wstring log = ReadLog(ProductFolder() + L"install.log");
    for (const std::wstring& line : {
             std::wstring(L"Installer of version 5.10.158, unattended"),
             std::wstring(L"Mode: new installation, installed version none"),
             L"Folder: " + InstallFolder() + L", components: product,aa",
             std::wstring(L"Step: Staging under "),
             std::wstring(L" x -o+ -p*** -r -ri15 -s -y "),
             std::wstring(L"Extractor exit code 0 ("),
             std::wstring(L"Step done: Product ("),
             L"Copied Harvex.exe -> " + ProductFolder() + L"Harvex.exe",
             L"Copied WorkData1.abs -> " + InstallFolder() + L"Data\\WorkData510\\WorkData.abs",
             std::wstring(L"Step done: Remote-assistance tool ("),
             std::wstring(L"Step done: Desktop shortcuts ("),
             std::wstring(L"Registry HKEY_CURRENT_USER\\SOFTWARE\\TVX\\Corvello FullVersion = \"5.10.158\""),
             std::wstring(L"Uninstall\\Harvex DisplayVersion = \"5.10.158\""),
             std::wstring(L"Outcome: completed, version 5.10.158 installed"),
             std::wstring(L"Exit code 0"),
         })
        EXPECT_TRUE(Contains(log, line)) << testing::PrintToString(line);
    EXPECT_FALSE(Contains(log, L"E-Imzo")) << "E-Imzo is not in the default unattended set";

    const auto entry = fAppsEntry.Values();
    const std::wstring uninstaller = L"\"" + ProductFolder() + L"uninstall.exe\"";
    const std::map<std::wstring, std::wstring> expected = {
        {L"DisplayName", L"Харвекс"},
        {L"DisplayVersion", L"5.10.158"},
        {L"Publisher", L"TVX"},
        {L"InstallLocation", ProductFolder()},
        {L"DisplayIcon", ProductFolder() + L"Harvex.exe"},
        {L"UninstallString", uninstaller},
        {L"QuietUninstallString", uninstaller + L" /S"},
        {L"NoModify", L"dword:1"},
        {L"NoRepair", L"dword:1"},
        {L"EstimatedSize", entry.count(L"EstimatedSize") ? entry.at(L"EstimatedSize") : L"missing"},
    };
    EXPECT_EQ(entry, expected);
    // The installed files, the RAR tools and the uninstaller: several megabytes, well under the payload.
    const int kib = entry.count(L"EstimatedSize") ? std::stoi(entry.at(L"EstimatedSize").substr(6)) : 0;
    EXPECT_GT(kib, 1000);
    EXPECT_LT(kib, 20000);
    const std::string list = AppsAndFeaturesList();
    EXPECT_TRUE(Listed(list)) << list;
}

TEST_F(UnattendedTest, UpdateAndRepairKeepTheInstalledFolderAndRewriteTheEntry)
{
    const struct {
        const wchar_t* InstalledBuild;
        const wchar_t* Mode;
        const wchar_t* LastWorked;
    } cases[] = {
        {L"150", L"Mode: update, installed version 5.10.150", L"5.10.150"},
        {L"158", L"Mode: repair, installed version 5.10.158", L"0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.Mode)));
        RecordInstalled(L"5", L"10", c.InstalledBuild);
        fKey.SetText(L"LastWorkedPlatform", L"0");
        fKey.SetText(L"LastWorkedVersion", L"0");
        fKey.SetText(L"LastWorkedBuild", L"0");
        fAppsEntry.SetText(L"DisplayVersion", std::wstring(L"5.10.") + c.InstalledBuild);
        // /D= names another folder: an update or repair stays where the product is.
        ASSERT_EQ(RunInstaller(L"/S \"/D=" + fScratch.Path() + L"elsewhere\" \"/LOG=" + LogFile() + L"\""), 0u);
        ExpectProductFilesFromPayload();
        ExpectShortcuts();
        ExpectRecorded(c.LastWorked);
        EXPECT_FALSE(Exists(fScratch.Path() + L"elsewhere"));
        EXPECT_EQ(fAppsEntry.Values()[L"DisplayVersion"], L"5.10.158");
        const std::wstring log = ReadLog(LogFile());
        EXPECT_TRUE(Contains(log, c.Mode)) << testing::PrintToString(log);
        EXPECT_TRUE(Contains(log, L"/D= is left aside"));
    }
}

TEST_F(UnattendedTest, ComponentsChooseWhatIsInstalled)
{
    const struct {
        const wchar_t* List;
        bool Product, EImzo, RemoteAssistant;
    } cases[] = {
        {L"aa", false, false, true},
        {L"PRODUCT", true, false, false},
        {L"eimzo,Product", true, true, false},
    };
    // The demonstration E-Imzo setup stays long enough to be seen after the three-second wait.
    SetEnvironmentVariableW(L"DEMO_AUTOCLOSE_SECONDS", L"6");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.List)));
        std::filesystem::remove_all(std::filesystem::path(InstallFolder()));
        std::filesystem::remove(std::filesystem::path(LogFile()));
        ASSERT_EQ(RunInstaller(L"/S \"/D=" + FolderArgument() + L"\" /COMPONENTS=" + c.List + L" \"/LOG=" + LogFile() + L"\""),
                  0u);
        EXPECT_EQ(Exists(ProductFolder() + L"GrDef.ini"), c.Product);
        EXPECT_EQ(Exists(ProductFolder() + L"AA_v3.exe"), c.RemoteAssistant);
        const std::wstring log = ReadLog(LogFile());
        EXPECT_EQ(Contains(log, L"Step done: E-Imzo"), c.EImzo);
        // The E-Imzo setup was started and waited for (the demonstration one closes itself).
        EXPECT_EQ(Contains(log, L"Status: Следуйте инструкциям установки EImzo"), c.EImzo);
        // Only an installation of the product appears in "Apps & Features".
        EXPECT_EQ(fAppsEntry.Values().count(L"DisplayName"), c.Product ? 1u : 0u);
        fAppsEntry.Remove();
    }
}

TEST_F(UnattendedTest, EachRefusalEndsTheRunWithItsExitCodeAndALogLine)
{
    const std::wstring log = L" \"/LOG=" + LogFile() + L"\"";
    const std::wstring folder = L" \"/D=" + FolderArgument() + L"\"";
    const auto expectRefused = [&](DWORD aCode, const std::wstring& aArguments, const std::wstring& aLine) {
        std::filesystem::remove(std::filesystem::path(LogFile()));
        EXPECT_EQ(RunInstaller(aArguments), aCode) << testing::PrintToString(aArguments);
        const std::wstring text = ReadLog(LogFile());
        EXPECT_TRUE(Contains(text, aLine)) << testing::PrintToString(text);
        EXPECT_TRUE(Contains(text, L"Exit code " + std::to_wstring(aCode))) << testing::PrintToString(text);
        EXPECT_FALSE(Exists(ProductFolder() + L"Harvex.exe"));
        EXPECT_TRUE(fKey.Values().empty());
        EXPECT_TRUE(fAppsEntry.Values().empty());
    };

    // An unknown switch: the usage text, in the log asked for even after the unknown switch.
    expectRefused(2, L"/S /QUIET" + log, L"Usage: Install.exe");

    {
        // Another installer holds the guard of this logon session.
        HANDLE guard = CreateMutexW(nullptr, TRUE, L"Install");
        ASSERT_NE(guard, nullptr);
        expectRefused(3, L"/S" + folder + log, L"Refused: another installer runs");
        CloseHandle(guard);
    }
    {
        const test_support::TRunningProgram namesake = RunProductNamesakeElsewhere();
        expectRefused(4, L"/S" + folder + log, L"Refused: Harvex.exe is running");
    }
    // A drive with no room: one that is not there reports none.
    const wchar_t drive = test_support::MissingDriveLetter();
    ASSERT_NE(drive, L'\0');
    expectRefused(5, L"/S /D=" + std::wstring(1, drive) + L":\\Apps" + log,
                  L"Refused: not enough room for " + std::wstring(1, drive) + L":\\Apps\\TVX\\");

    // The trial extraction cannot yield the executable (a file holds its folder's name),
    // as when an antivirus program takes it.
    std::filesystem::create_directories(StagingFolder());
    WriteFileBytes(StagingFolder() + L"Harvex", "not a folder");
    expectRefused(6, L"/S" + folder + log, L"Refused: the trial extraction yielded no product executable");
}

TEST_F(UnattendedTest, AFailedCopyEndsWithItsExitCodeTheReasonInTheLogAndNothingRecorded)
{
    RecordInstalled(L"5", L"10", L"150");
    fAppsEntry.SetText(L"DisplayVersion", L"5.10.150");
    const auto before = fKey.Values();
    WriteFileBytes(ProductFolder() + L"GrDef.ini", "held");
    HANDLE held = CreateFileW((ProductFolder() + L"GrDef.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RunInstaller(L"/S /COMPONENTS=product \"/LOG=" + LogFile() + L"\""), 1u);
    CloseHandle(held);

    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"GrDef.ini"), "held");
    EXPECT_EQ(fKey.Values(), before);
    EXPECT_EQ(fAppsEntry.Values(), (std::map<std::wstring, std::wstring>{{L"DisplayVersion", L"5.10.150"}}));
    const std::wstring log = ReadLog(LogFile());
    // The file, the reason, the platform's error (32: the file is in use).
    EXPECT_TRUE(Contains(log, L"Failed GrDef.ini -> " + ProductFolder() + L"GrDef.ini — установленный файл не удалось заменить"))
        << testing::PrintToString(log);
    EXPECT_TRUE(Contains(log, L"(Windows error 32)"));
    EXPECT_TRUE(Contains(log, L"Copied Harvex.exe -> "));
    EXPECT_TRUE(Contains(log, L"Outcome: not completed"));
    EXPECT_TRUE(Contains(log, L"Exit code 1"));
}

TEST_F(UnattendedTest, UninstallRemovesTheInstallationButTheUsersData)
{
    ASSERT_EQ(RunInstaller(L"/S \"/D=" + FolderArgument() + L"\""), 0u);
    ASSERT_TRUE(Listed(AppsAndFeaturesList()));
    // The user's own file in a product folder keeps that folder.
    WriteFileBytes(ProductFolder() + L"Help\\notes.txt", "the user's notes");
    // A manifest row that leads out of the install folder removes nothing there.
    std::ofstream(std::filesystem::path(ProductFolder() + L"verinfo.ini"), std::ios::binary | std::ios::app)
        << "\r\n[Escape.txt]\r\nInstallPath=..\\Outside\\\r\nReadOnly=0\r\n";
    std::filesystem::create_directories(std::filesystem::path(fScratch.Path() + L"Outside"));
    WriteFileBytes(fScratch.Path() + L"Outside\\Escape.txt", "outside");
    const std::wstring log = fScratch.Path() + L"logs\\uninstall.log";

    EXPECT_EQ(RunUninstaller(L"/S \"/LOG=" + log + L"\""), 0u);

    // What stays: the rows the manifest keeps (ReadOnly) and the user's file.
    EXPECT_EQ(FilesLeft(), (std::vector<std::wstring>{L"Data\\NSIUser\\NSIUser.abs", L"Data\\WorkData510\\WorkData.abs",
                                                      L"Harvex\\Harvex.ini", L"Harvex\\Help\\Help.htm",
                                                      L"Harvex\\Help\\notes.txt"}));
    EXPECT_FALSE(Exists(ProductFolder() + L"tmp"));
    EXPECT_FALSE(Exists(ProductFolder() + L"WordDoc"));
    EXPECT_EQ(ReadFileBytes(fScratch.Path() + L"Outside\\Escape.txt"), "outside");
    EXPECT_TRUE(LinkFilesIn(AllUsersDesktop()).empty());
    EXPECT_TRUE(LinkFilesIn(UserDesktop()).empty());
    EXPECT_TRUE(fAppsEntry.Values().empty());
    EXPECT_FALSE(fKey.Exists());
    EXPECT_FALSE(Listed(AppsAndFeaturesList()));
    const std::wstring text = ReadLog(log);
    EXPECT_TRUE(Contains(text, L"Kept (the user's data) " + ProductFolder() + L"Harvex.ini"));
    EXPECT_TRUE(Contains(text, L"Removed " + InstallFolder() + L"Data\\NSIData\\NSIData.abs"));
    EXPECT_TRUE(Contains(text, L"\"Apps & Features\" entry removed"));
}

TEST_F(UnattendedTest, UninstallWithPurgeLeavesOnlyTheUsersOwnFiles)
{
    ASSERT_EQ(RunInstaller(L"/S \"/D=" + FolderArgument() + L"\""), 0u);
    WriteFileBytes(InstallFolder() + L"Data\\mine.txt", "not the product's");
    EXPECT_EQ(RunUninstaller(L"/S /PURGE"), 0u);
    EXPECT_EQ(FilesLeft(), (std::vector<std::wstring>{L"Data\\mine.txt"}));
    EXPECT_FALSE(Exists(ProductFolder()));
    EXPECT_TRUE(fAppsEntry.Values().empty());

    // Without anything of the user's, the install folder goes too.
    ASSERT_EQ(RunInstaller(L"/S \"/D=" + fScratch.Path() + L"second\""), 0u);
    fInstallFolder = fScratch.Path() + L"second\\TVX\\";
    EXPECT_EQ(RunUninstaller(L"/S /PURGE"), 0u);
    EXPECT_FALSE(Exists(fInstallFolder));
}

TEST_F(UnattendedTest, UninstallIsRefusedWhileAProgramOfTheProductRuns)
{
    ASSERT_EQ(RunInstaller(L"/S \"/D=" + FolderArgument() + L"\""), 0u);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + ProductFolder() + L"Harvex.exe\" /autoclose=300";
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    EXPECT_EQ(RunUninstaller(L"/S"), 4u);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Nothing was touched.
    ExpectProductFilesFromPayload();
    EXPECT_TRUE(Exists(ProductFolder() + L"uninstall.exe"));
    EXPECT_EQ(fAppsEntry.Values()[L"DisplayVersion"], L"5.10.158");
    ExpectShortcuts();
}

// The uninstaller's question and notices, all in its title.
const wchar_t* const kUninstallTitle = L"Удаление программы «Харвекс»";

HWND WaitForWindowTitled(const wchar_t* aTitle, HWND aNot)
{
    for (int i = 0; i < 600; ++i) {
        HWND window = installer_driver::FindWindowTitled(aTitle);
        if (window != nullptr && window != aNot && IsWindowVisible(window)) return window;
        Sleep(100);
    }
    return nullptr;
}

struct TChildSearch {
    std::wstring Text;
    HWND Found = nullptr;
};

BOOL CALLBACK MatchChildText(HWND aChild, LPARAM aSearch)
{
    auto* search = reinterpret_cast<TChildSearch*>(aSearch);
    wchar_t text[256] = {};
    GetWindowTextW(aChild, text, 256);
    if (search->Text != text) return TRUE;
    search->Found = aChild;
    return FALSE;
}

HWND ChildWithText(HWND aParent, const std::wstring& aText)
{
    TChildSearch search{aText};
    EnumChildWindows(aParent, MatchChildText, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Starts the uninstaller without /S and answers its question: the box ticked
// when aPurge, then aButton; a notice after a removal is closed. Its exit code.
DWORD UninstallAnswering(const std::wstring& aUninstaller, bool aPurge, int aButton)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + aUninstaller + L"\"";
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ~0u;
    HWND question = WaitForWindowTitled(kUninstallTitle, nullptr);
    EXPECT_NE(question, nullptr) << "no question";
    if (question != nullptr) {
        if (aPurge) {
            HWND box = ChildWithText(question, L"Удалить также данные пользователя");
            EXPECT_NE(box, nullptr) << "no box for the user's data";
            SendMessageW(box, BM_CLICK, 0, 0);
        }
        PostMessageW(question, WM_COMMAND, MAKEWPARAM(aButton, BN_CLICKED), 0);
        for (int i = 0; i < 100 && IsWindow(question); ++i) Sleep(100);
        if (aButton == IDYES) {
            HWND notice = WaitForWindowTitled(kUninstallTitle, question);
            EXPECT_NE(notice, nullptr) << "no notice after the removal";
            if (notice != nullptr) PostMessageW(notice, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    DWORD code = ~0u;
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST_F(UnattendedTest, TheUninstallerAsksAndTheBoxDecidesOnTheUsersData)
{
    ASSERT_EQ(RunInstaller(L"/S \"/D=" + FolderArgument() + L"\""), 0u);
    const std::wstring uninstaller = ProductFolder() + L"uninstall.exe";

    // No: nothing is touched.
    EXPECT_EQ(UninstallAnswering(uninstaller, true, IDNO), 3u);
    ExpectProductFilesFromPayload();
    EXPECT_EQ(fAppsEntry.Values()[L"DisplayVersion"], L"5.10.158");

    // Yes with the box ticked: the user's data goes too.
    EXPECT_EQ(UninstallAnswering(uninstaller, true, IDYES), 0u);
    WaitForTheUninstallersCopy();
    EXPECT_EQ(FilesLeft(), std::vector<std::wstring>{});
    EXPECT_FALSE(Exists(InstallFolder()));
    EXPECT_TRUE(fAppsEntry.Values().empty());
}

}  // namespace
