#pragma once
// Runs the installer carrying the demonstration payload as a separate process
// and drives it through its real window; checks what lands on disk, on the
// desktops and in the registry.
#include "FileBytes.h"
#include "InstallerDriver.h"
#include "RunningProgram.h"
#include "WinTestSupport.h"
#include "platform/ShellLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Points the two desktop folders of "Shell Folders" somewhere else while it
// lives, so the tests neither see nor touch the prefix's own desktops.
class TShellFoldersRedirect {
public:
    TShellFoldersRedirect(const std::wstring& aAllUsers, const std::wstring& aUser);
    ~TShellFoldersRedirect();
    TShellFoldersRedirect(const TShellFoldersRedirect&) = delete;
    TShellFoldersRedirect& operator=(const TShellFoldersRedirect&) = delete;
    // Removes the all-users value, as on a system where it cannot be read.
    void RemoveAllUsersValue();

private:
    std::optional<std::wstring> fOldAllUsers, fOldUser;
};

// Which components the user leaves checked; the mode may have unchecked some.
struct TChoice {
    bool Product = true;
    bool EImzo = true;
    bool RemoteAssistant = true;
};

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

class InstallationTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The install folder, ending with "TVX\".
    std::wstring InstallFolder() const { return fInstallFolder; }
    std::wstring ProductFolder() const { return fInstallFolder + L"Harvex\\"; }
    std::wstring StagingFolder() const { return fInstallFolder + L"Harvex\\tmp\\"; }
    std::wstring AllUsersDesktop() const { return fScratch.Path() + L"AllUsersDesktop\\"; }
    std::wstring UserDesktop() const { return fScratch.Path() + L"UserDesktop\\"; }

    // Starts the installer and brings it to the What's-new page with the choice made;
    // aTypeFolder: the install folder is typed on the Welcome page (a new installation).
    void StartToNewsPage(installer_driver::TInstallerRun& aRun, const TChoice& aChoice, bool aTypeFolder = true);
    // A whole installation by aInstaller to the Finish page, then "Закрыть", after which
    // the installer must end with exit code 0; the Finish page's text.
    std::wstring InstallToFinish(const TChoice& aChoice = {}, bool aTypeFolder = true,
                                 const std::wstring& aInstaller = DEMO_INSTALLER);

    // A copy of the product's executable under another letter case, running from
    // another folder until the object goes.
    test_support::TRunningProgram RunProductNamesakeElsewhere() const;

    // The registry as a previous installation of aVersion in the install folder leaves it.
    void RecordInstalled(const std::wstring& aPlatform, const std::wstring& aVersion, const std::wstring& aBuild);

    // Checks.
    void ExpectShortcuts();
    void ExpectRecorded(const std::wstring& aLastWorked);  // "P.V.B" of LastWorked* values
    void ExpectProductFilesFromPayload();

    static std::string SourceFile(const std::string& aName);  // a file of the demonstration product
    static bool Exists(const std::wstring& aPath);

    test_support::ScratchFolder fScratch;
    test_support::ScratchProductKey fKey;
    // The product's "Apps & Features" entry, which a completed installation writes.
    test_support::ScratchRegistryKey fAppsEntry{HKEY_LOCAL_MACHINE,
                                                L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Harvex"};
    std::optional<TShellFoldersRedirect> fDesktops;
    std::wstring fInstallFolder;
};

// The .lnk files in a folder, by name.
std::vector<std::wstring> LinkFilesIn(const std::wstring& aFolder);
// The full image paths of the running processes (those this process may query).
std::vector<std::wstring> RunningImages();
// Ends every process whose executable lies under aFolder (compared without letter case).
void EndProcessesUnder(const std::wstring& aFolder);
