#pragma once
// Runs the installer with the demonstration payload without its window (/S)
// and the uninstaller it leaves, as separate processes, and reads what they
// leave: the log, the "Apps & Features" entry and Wine's list of it.
#include "InstallationFixture.h"

#include <string>

class UnattendedTest : public InstallationTest {
protected:
    // The installer's exit code with aArguments (after the program's name).
    DWORD RunInstaller(const std::wstring& aArguments);
    // The product folder's uninstall.exe with aArguments; its exit code. After a
    // removal its copy deletes the original once it has ended: waits for that.
    DWORD RunUninstaller(const std::wstring& aArguments);
    // Waits until no copy of the uninstaller runs from the temporary folder.
    void WaitForTheUninstallersCopy() const;

    // The install folder as /D= takes it in quotes: without the last backslash,
    // which would keep the closing quote.
    std::wstring FolderArgument() const { return InstallFolder().substr(0, InstallFolder().size() - 1); }
    // Where the tests ask for the log (/LOG=).
    std::wstring LogFile() const { return fScratch.Path() + L"logs\\install.log"; }
    // A log's text; checks that it is UTF-8 with a byte-order mark and that
    // every line starts with an ISO time and holds no password.
    std::wstring ReadLog(const std::wstring& aPath) const;

    // What Wine's own lister of "Apps & Features" prints.
    std::string AppsAndFeaturesList();

    // Every file under the install folder, relative to it.
    std::vector<std::wstring> FilesLeft() const;
};

bool Contains(const std::wstring& aText, const std::wstring& aPart);
