/*
 * Supports the installer tests by isolating machine state and checking what an installation left
 * behind. TShellFoldersRedirect points the all-users and per-user desktop entries under the
 * shell-folders registry key at scratch folders, saves the earlier values first and puts them back
 * when destroyed. The process helpers walk a snapshot of running processes, either to list their
 * images or to end those under a folder. SetUp builds the install folder and scratch desktops
 * before the redirect points at them, and TearDown ends leftover processes before undoing the
 * redirect and COM. The remaining helpers drive the wizard, seed an earlier installation, and
 * compare shortcuts, registry values and files with fixed expectations.
 */
#include "InstallationFixture.h"

#include "installer/ControlIds.h"

#include <windows.h>
#include <objbase.h>
#include <tlhelp32.h>

#include <algorithm>

using namespace installer_driver;
using namespace std::chrono_literals;

namespace {

// The same subkey path is used under both HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
constexpr const wchar_t* kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Gives nullopt when the value cannot be read (absent, another type or too long), so restoring it
// later deletes the value instead of writing one.
std::optional<std::wstring> ReadShellFolder(HKEY aRoot, const wchar_t* aName)
{
    wchar_t value[MAX_PATH * 2] = {};
    // The byte size leaves out the last wchar_t of the zeroed buffer, so the string read back
    // always has a terminating zero.
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (RegGetValueW(aRoot, kShellFolders, aName, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

// A nullopt value deletes the entry; any registry failure is ignored and leaves the entry as it
// was.
void WriteShellFolder(HKEY aRoot, const wchar_t* aName, const std::optional<std::wstring>& aValue)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(aRoot, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The byte count includes the terminating zero: a 5-character path takes (5 + 1) * 2 = 12
    // bytes.
    if (aValue)
        RegSetValueExW(key, aName, 0, REG_SZ, reinterpret_cast<const BYTE*>(aValue->c_str()),
                       static_cast<DWORD>((aValue->size() + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(key, aName);
    RegCloseKey(key);
}

}  // namespace

// The member initializers save the old values before the body overwrites them.
TShellFoldersRedirect::TShellFoldersRedirect(const std::wstring& aAllUsers, const std::wstring& aUser)
    : fOldAllUsers(ReadShellFolder(HKEY_LOCAL_MACHINE, L"Common Desktop")),
      fOldUser(ReadShellFolder(HKEY_CURRENT_USER, L"Desktop"))
{
    WriteShellFolder(HKEY_LOCAL_MACHINE, L"Common Desktop", aAllUsers);
    WriteShellFolder(HKEY_CURRENT_USER, L"Desktop", aUser);
}

// Writes the saved values back, and deletes an entry that did not exist before.
TShellFoldersRedirect::~TShellFoldersRedirect()
{
    WriteShellFolder(HKEY_LOCAL_MACHINE, L"Common Desktop", fOldAllUsers);
    WriteShellFolder(HKEY_CURRENT_USER, L"Desktop", fOldUser);
}

// The destructor still puts back the saved all-users value.
void TShellFoldersRedirect::RemoveAllUsersValue()
{
    WriteShellFolder(HKEY_LOCAL_MACHINE, L"Common Desktop", std::nullopt);
}

// With the error_code overload, a missing folder gives an empty list instead of throwing; the
// extension test is case-sensitive.
std::vector<std::wstring> LinkFilesIn(const std::wstring& aFolder)
{
    std::vector<std::wstring> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(aFolder, error))
        if (entry.path().extension() == L".lnk") names.push_back(entry.path().filename().wstring());
    // Sorted so that comparisons with fixed lists do not depend on the order of the directory
    // listing.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
// Compares only the first aFolder.size() characters, ignoring case; a folder ending in a backslash
// keeps a sibling such as "S2\" from matching "S\".
bool StartsWithFolder(const std::wstring& aPath, const std::wstring& aFolder)
{
    return aPath.size() >= aFolder.size() &&
           CompareStringOrdinal(aPath.c_str(), static_cast<int>(aFolder.size()), aFolder.c_str(),
                                static_cast<int>(aFolder.size()), TRUE) == CSTR_EQUAL;
}

// aVisit gets each process whose image path can be read, with a handle that is valid only during
// the call; processes that cannot be opened are skipped.
template <typename TVisit>
void ForEachProcess(TVisit&& aVisit)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize is set.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                     entry.th32ProcessID);
        if (process == nullptr) continue;
        wchar_t path[MAX_PATH * 2] = {};
        // In: capacity in characters; out: characters written without the terminator, which is why
        // the string is built from length.
        DWORD length = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(process, 0, path, &length)) aVisit(std::wstring(path, length), process);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}
}  // namespace

std::vector<std::wstring> RunningImages()
{
    std::vector<std::wstring> images;
    ForEachProcess([&](const std::wstring& aPath, HANDLE) { images.push_back(aPath); });
    return images;
}

void EndProcessesUnder(const std::wstring& aFolder)
{
    ForEachProcess([&](const std::wstring& aPath, HANDLE aProcess) {
        if (!StartsWithFolder(aPath, aFolder)) return;
        TerminateProcess(aProcess, 1);
        // Waits up to 10 s for each process to end before the walk moves on.
        WaitForSingleObject(aProcess, 10000);
    });
}

void InstallationTest::SetUp()
{
    // The shell links are read back through the ShellLink object.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The install folder lies inside the scratch folder, so TearDown's EndProcessesUnder also
    // covers programs started from it.
    fInstallFolder = fScratch.Path() + L"TVX\\";
    std::filesystem::create_directories(AllUsersDesktop());
    std::filesystem::create_directories(UserDesktop());
    // The desktops are created first, so the redirect only ever points at existing folders.
    fDesktops.emplace(AllUsersDesktop(), UserDesktop());
    // The demonstration E-Imzo setup, started by the installer, inherits this and closes itself.
    SetEnvironmentVariableW(L"DEMO_AUTOCLOSE_SECONDS", L"2");
}

void InstallationTest::TearDown()
{
    // The E-Imzo setup and any product started, all from below the scratch folder.
    EndProcessesUnder(fScratch.Path());
    // Processes are ended before the registry is restored, so nothing started by the installer is
    // still running when the real desktops come back.
    fDesktops.reset();
    SetEnvironmentVariableW(L"DEMO_AUTOCLOSE_SECONDS", nullptr);
    CoUninitialize();
}

// An ASSERT here only leaves this helper; callers must check HasFatalFailure themselves.
void InstallationTest::StartToNewsPage(TInstallerRun& aRun, const TChoice& aChoice, bool aTypeFolder)
{
    ASSERT_TRUE(aRun.Started());
    ASSERT_TRUE(aRun.WaitForWizard(90s));
    ASSERT_TRUE(aRun.WaitForPage(TPage::Welcome, 30s));
    if (aTypeFolder) aRun.SetText(idDiredt1, fInstallFolder);
    aRun.Press(idNext);
    ASSERT_TRUE(aRun.WaitForPage(TPage::Components, 30s));
    aRun.SetChecked(idChkHarv, aChoice.Product);
    aRun.SetChecked(idChkEImzo, aChoice.EImzo);
    aRun.SetChecked(idChkAA, aChoice.RemoteAssistant);
    // The checkboxes are polled for up to 10 s, so Next is pressed only once they show the choice.
    ASSERT_TRUE(aRun.WaitUntil(
        [&] {
            return aRun.IsChecked(idChkHarv) == aChoice.Product && aRun.IsChecked(idChkEImzo) == aChoice.EImzo &&
                   aRun.IsChecked(idChkAA) == aChoice.RemoteAssistant;
        },
        10s));
    aRun.Press(idNext);
    ASSERT_TRUE(aRun.WaitForPage(TPage::News, 30s));
}

std::wstring InstallationTest::InstallToFinish(const TChoice& aChoice, bool aTypeFolder,
                                               const std::wstring& aInstaller)
{
    TInstallerRun run(aInstaller);
    StartToNewsPage(run, aChoice, aTypeFolder);
    // A fatal failure inside StartToNewsPage returned only from it, so this stops the run here.
    if (HasFatalFailure()) return L"";
    run.Press(idNext);  // "Установить"
    // EXPECT rather than ASSERT, so that message boxes are still reported and the installer is
    // still closed.
    EXPECT_TRUE(run.WaitForPage(TPage::Finish, 300s));
    const std::wstring finishText = run.TextOf(idLbl5);
    for (const auto& box : run.MessageBoxes()) ADD_FAILURE() << "message box: " << testing::PrintToString(box.Text);
    run.Press(idNext);  // "Закрыть"
    const bool ended = run.WaitForExit(60s);
    EXPECT_TRUE(ended) << "the installer still runs after \"Закрыть\"";
    // Exit code 0 is required only when the process has ended; STILL_ACTIVE stays if the query is
    // not made.
    DWORD exitCode = STILL_ACTIVE;
    if (ended && GetExitCodeProcess(run.ProcessHandle(), &exitCode)) {
        EXPECT_EQ(exitCode, 0u) << "the installer ended abnormally after \"Закрыть\"";
    }
    return finishText;
}

test_support::TRunningProgram InstallationTest::RunProductNamesakeElsewhere() const
{
    const std::wstring elsewhere = fScratch.Path() + L"elsewhere\\";
    std::filesystem::create_directories(elsewhere);
    // The copy takes an upper-case name in another folder, so only a check that ignores both case
    // and folder would see it as the product.
    std::filesystem::copy_file(DEMO_BUILD_DIR L"\\programs\\demo_harvex\\Harvex.exe", elsewhere + L"HARVEX.EXE");
    return test_support::TRunningProgram(elsewhere + L"HARVEX.EXE", L"/autoclose=300");
}

void InstallationTest::RecordInstalled(const std::wstring& aPlatform, const std::wstring& aVersion,
                                       const std::wstring& aBuild)
{
    fKey.RecordInstalledVersion(aPlatform, aVersion, aBuild, fInstallFolder);
    // The wizard offers an update or a repair only where the product's executable is.
    std::filesystem::create_directories(ProductFolder());
    // The text is far smaller than a real executable; ExpectProductFilesFromPayload's size check
    // then shows it was replaced.
    WriteFileBytes(ProductFolder() + L"Harvex.exe", "the earlier version");
}

void InstallationTest::ExpectShortcuts()
{
    // The template shortcut's working folder ends with a backslash while the other two do not.
    const std::wstring product = fInstallFolder + L"Harvex";
    const struct {
        std::wstring link, target, folder;
    } expected[] = {
        {AllUsersDesktop() + L"Тарвис шаблоны.lnk", product + L"\\WordDoc\\Shablons", product + L"\\WordDoc\\Shablons\\"},
        {AllUsersDesktop() + L"Удаленный доступ.lnk", product + L"\\AA_v3.exe", product},
        {UserDesktop() + L"Сорвента.lnk", product + L"\\Harvex.exe", product},
    };
    for (const auto& e : expected) {
        TShellLinkFields fields;
        ASSERT_TRUE(ReadShellLinkFile(e.link, fields)) << testing::PrintToString(e.link);
        EXPECT_EQ(fields.Target, e.target);
        EXPECT_EQ(fields.WorkingFolder, e.folder);
        EXPECT_EQ(fields.Arguments, L"");
    }
    // Exactly these links: shortcuts of earlier editions must have been removed.
    EXPECT_EQ(LinkFilesIn(AllUsersDesktop()),
              (std::vector<std::wstring>{L"Тарвис шаблоны.lnk", L"Удаленный доступ.lnk"}));
    EXPECT_EQ(LinkFilesIn(UserDesktop()), (std::vector<std::wstring>{L"Сорвента.lnk"}));
}

void InstallationTest::ExpectRecorded(const std::wstring& aLastWorked)
{
    // Splits "P.V.B" at the first and last dot: for "5.10.150", dot1 = 1 and dot2 = 4, giving "5",
    // "10" and "150".
    const size_t dot1 = aLastWorked.find(L'.'), dot2 = aLastWorked.rfind(L'.');
    const std::map<std::wstring, std::wstring> expected = {
        {L"Platform", L"5"},
        {L"Version", L"10"},
        {L"Build", L"158"},
        {L"FullVersion", L"5.10.158"},
        {L"InstallPath", fInstallFolder},
        {L"LastWorkedPlatform", aLastWorked.substr(0, dot1)},
        {L"LastWorkedVersion", aLastWorked.substr(dot1 + 1, dot2 - dot1 - 1)},
        {L"LastWorkedBuild", aLastWorked.substr(dot2 + 1)},
        {L"UpdateType", L"2"},
        {L"UpdateState", L"2"},
        {L"BackupState", L"2"},
        {L"Restructure", L"0"},
        {L"ScriptExecuterState", L"0"},
        {L"DownloadedVersion", L""},
    };
    // Map equality means that any extra or missing registry value also fails.
    EXPECT_EQ(fKey.Values(), expected);
}

std::string InstallationTest::SourceFile(const std::string& aName)
{
    return ReadFileBytes(std::filesystem::path(DEMO_PRODUCT_SOURCE "/" + aName).wstring());
}

bool InstallationTest::Exists(const std::wstring& aPath)
{
    std::error_code error;
    // An unreadable path counts as absent instead of throwing.
    return std::filesystem::exists(std::filesystem::path(aPath), error);
}

void InstallationTest::ExpectProductFilesFromPayload()
{
    // Where each archive file lands by the manifest of the demonstration product.
    const struct {
        const wchar_t* installed;
        const char* source;
    } files[] = {
        {L"Harvex\\GrDef.ini", "GrDef.ini"},
        {L"Harvex\\Harvex.ini", "Harvex.ini"},
        {L"Readme.txt", "Readme.txt"},                        // no InstallPath, FName or ReadOnly
        {L"Harvex\\Help\\Help.htm", "Help.htm"},
        {L"Harvex\\Help\\Readme.txt", "Readme1.txt"},         // "harvex\Help\" and a new name
        {L"Harvex\\Updates\\158UpdateNSI.sql", "158UpdateNSI.sql"},
        {L"Data\\NSIData\\NSIData.abs", "NSIData.abs"},
        {L"Data\\NSIUser\\NSIUser.abs", "NSIUser.abs"},
        {L"Data\\WorkData510\\WorkData.abs", "WorkData1.abs"},
        {L"Harvex\\WordDoc\\Shablons\\Declaration.dot", "Declaration.dot"},
        {L"Harvex\\WordDoc\\Shablons\\Invoice.dot", "Invoice.dot"},
    };
    for (const auto& f : files)
        EXPECT_EQ(ReadFileBytes(fInstallFolder + f.installed), SourceFile(f.source)) << testing::PrintToString(f.installed);
    // Files renamed on install must not also appear under their archive names.
    EXPECT_FALSE(Exists(fInstallFolder + L"Data\\WorkData510\\WorkData1.abs"));
    EXPECT_FALSE(Exists(fInstallFolder + L"Harvex\\Help\\Readme1.txt"));
    EXPECT_FALSE(Exists(fInstallFolder + L"Harvex\\Obsolete.txt"));  // not in the file list
    // More than 10000 bytes shows a real executable replaced any placeholder that RecordInstalled
    // wrote.
    EXPECT_GT(ReadFileBytes(ProductFolder() + L"Harvex.exe").size(), 10000u);
}
