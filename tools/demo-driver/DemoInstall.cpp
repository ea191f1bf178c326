// Runs a default installation with the installer given, as a user would: Next,
// Next, "Установить", wait, "Закрыть"; saves a picture of every page and prints
// where the product went, the desktop shortcuts, the product key and the
// product's "Apps & Features" entry.
//   demo-install <installer.exe> <picture folder>
#include "InstallerDriver.h"
#include "installer/ControlIds.h"
#include "platform/ShellLink.h"
#include "platform/TextConv.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

using namespace installer_driver;
using namespace std::chrono_literals;

namespace {

// Converts the text to UTF-8 and writes the bytes raw to the standard output handle with
// WriteFile, past the C runtime's stdio, so the Cyrillic page texts leave this program as UTF-8.
void Print(const std::wstring& aText)
{
    const std::string bytes = WideToUtf8(aText + L"\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Reads one REG_SZ value into a fixed 1024-character buffer. A missing value, a value of another
// type or one too long for the buffer all give an empty string. The size passed leaves the last
// character out, so it stays zero and ends the text.
std::wstring RegistryText(HKEY aRoot, const wchar_t* aPath, const wchar_t* aName)
{
    wchar_t value[1024] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (RegGetValueW(aRoot, aPath, aName, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return L"";
    return value;
}

// Prints every value of a key: texts quoted, numbers in decimal.
void PrintKey(HKEY aRoot, const std::wstring& aRootName, const wchar_t* aPath, const std::wstring& aTitle,
              const wchar_t* aMissing)
{
    Print(aTitle + L" " + aRootName + L"\\" + aPath + L":");
    HKEY key = nullptr;
    if (RegOpenKeyExW(aRoot, aPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        Print(aMissing);
        return;
    }
    // Values are fetched by index until RegEnumValueW fails. That happens at the end of the list,
    // but also on a name over 255 characters or data over the buffer, so one such value ends the
    // listing there.
    for (DWORD i = 0;; ++i) {
        wchar_t name[256] = {};
        DWORD nameLength = 256, type = 0;
        BYTE data[2048] = {};
        // The last character of the zeroed buffer is kept out of reach, so a REG_SZ stored without
        // its terminator still reads as a closed string.
        DWORD size = sizeof(data) - sizeof(wchar_t);
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        // Only REG_SZ and REG_DWORD are decoded. REG_EXPAND_SZ, REG_QWORD, REG_MULTI_SZ and the
        // rest all print as "(other type)".
        const std::wstring text = type == REG_SZ      ? L"\"" + std::wstring(reinterpret_cast<const wchar_t*>(data)) + L"\""
                                  : type == REG_DWORD ? std::to_wstring(*reinterpret_cast<const DWORD*>(data))
                                                      : L"(other type)";
        Print(L"  " + std::wstring(name) + L" = " + text);
    }
    RegCloseKey(key);
}

void PrintProductKey()
{
    PrintKey(HKEY_CURRENT_USER, L"HKEY_CURRENT_USER", L"SOFTWARE\\TVX\\Corvello", L"Product key", L"  (no key)");
}

void PrintAppsAndFeatures()
{
    // The product's uninstall key, read from the machine-wide root rather than the user's.
    PrintKey(HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE",
             L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Harvex", L"\"Apps & Features\" entry",
             L"  (no entry)");
}

void PrintShortcuts()
{
    // This key holds the resolved folder paths. "Common Desktop" under the machine root is the
    // all-users desktop, and "Desktop" under the user root is the user's own.
    const wchar_t* folders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const struct {
        HKEY Root;
        const wchar_t* Value;
        const wchar_t* Link;
    } links[] = {
        {HKEY_LOCAL_MACHINE, L"Common Desktop", L"Тарвис шаблоны.lnk"},
        {HKEY_LOCAL_MACHINE, L"Common Desktop", L"Удаленный доступ.lnk"},
        {HKEY_CURRENT_USER, L"Desktop", L"Сорвента.lnk"},
    };
    Print(L"Desktop shortcuts:");
    for (const auto& link : links) {
        std::wstring desktop = RegistryText(link.Root, folders, link.Value);
        // Joins the link name with one backslash: "C:\Users\Public\Desktop" becomes
        // "C:\Users\Public\Desktop\" first, while a path already ending in a backslash is left as
        // it is.
        if (!desktop.empty() && desktop.back() != L'\\') desktop += L'\\';
        const std::wstring file = desktop + link.Link;
        TShellLinkFields fields;
        // An unreadable desktop value leaves the path empty, and the shortcut is reported missing
        // without trying a bare relative file name.
        if (desktop.empty() || !ReadShellLinkFile(file, fields)) {
            Print(L"  " + file + L": missing");
            continue;
        }
        Print(L"  " + file + L"\n      target  " + fields.Target + L"\n      folder  " + fields.WorkingFolder +
              (fields.Arguments.empty() ? L"" : L"\n      arguments " + fields.Arguments));
    }
}

void PrintInstalledFiles(const std::wstring& aInstallFolder)
{
    Print(L"Installed into " + aInstallFolder + L" (product folder " + aInstallFolder + L"Harvex\\):");
    std::error_code error;
    // The error_code overloads let an unreadable folder end the walk quietly instead of throwing.
    // increment(error) stops the loop at the first failure.
    for (auto it = std::filesystem::recursive_directory_iterator(aInstallFolder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const std::wstring relative = std::filesystem::relative(it->path(), aInstallFolder).wstring();
        // rfind with position 0 is a prefix test; it skips the staging folder and everything under
        // it.
        if (relative.rfind(L"Harvex\\tmp", 0) == 0) continue;  // the staging folder
        Print(L"  " + relative + L"  (" + std::to_wstring(it->file_size()) + L" bytes)");
    }
}

bool Shoot(const TInstallerRun& aRun, const std::wstring& aFolder, int aIndex, TPage aPage)
{
    // Runs before every picture, so each page costs at least 0.7 s in this demonstration.
    std::this_thread::sleep_for(700ms);  // let the page paint
    // Pictures are named "<index>-<page>.bmp", e.g. "3-news.bmp", so they sort in the order the
    // pages came.
    const std::wstring file = aFolder + L"\\" + std::to_wstring(aIndex) + L"-" + PageName(aPage) + L".bmp";
    return aRun.SaveScreenshot(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        Print(L"usage: demo-install <installer.exe> <picture folder>");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring shots = argv[2];
    // An existing folder is not an error here, and a second run overwrites the earlier pictures,
    // since SaveScreenshot opens with "wb".
    CreateDirectoryW(shots.c_str(), nullptr);
    // The demonstration E-Imzo setup closes itself instead of waiting for a user.
    wchar_t autoClose[8] = {};
    // A value the caller already set is kept; 4 is set only when the variable is absent. The
    // installer started below inherits this environment, because its CreateProcessW gets no
    // environment block of its own.
    if (GetEnvironmentVariableW(L"DEMO_AUTOCLOSE_SECONDS", autoClose, 8) == 0)
        SetEnvironmentVariableW(L"DEMO_AUTOCLOSE_SECONDS", L"4");

    TInstallerRun run(argv[1]);
    if (!run.Started() || !run.WaitForWizard(90s)) {
        Print(L"The installer's window did not appear.");
        return 1;
    }
    // Each wait also answers any message box the installer raises, through WaitForPage. On a
    // timeout, every box recorded so far is printed to show what stopped the run.
    const auto step = [&](TPage aPage, int aIndex, std::chrono::seconds aLimit) {
        if (!run.WaitForPage(aPage, aLimit)) {
            Print(std::wstring(L"The page \"") + PageName(aPage) + L"\" did not come.");
            for (const auto& box : run.MessageBoxes()) Print(L"Message: " + box.Text);
            return false;
        }
        Shoot(run, shots, aIndex, aPage);
        Print(std::wstring(L"Page ") + PageName(aPage) + L" shown.");
        return true;
    };
    if (!step(TPage::Welcome, 1, 30s)) return 1;
    // Read before Next is pressed, so the listing later follows whatever folder the installer
    // proposed by default.
    const std::wstring installFolder = run.TextOf(idDiredt1);
    run.Press(idNext);
    if (!step(TPage::Components, 2, 30s)) return 1;
    run.Press(idNext);
    if (!step(TPage::News, 3, 30s)) return 1;
    run.Press(idNext);  // "Установить"
    // The Progress page may take up to 300 s to appear after the press, then the Finish page up to
    // 600 s more.
    if (!step(TPage::Progress, 4, 300s)) return 1;
    if (!step(TPage::Finish, 5, 600s)) return 1;
    const std::wstring finishText = run.TextOf(idLbl5);
    for (const auto& box : run.MessageBoxes()) Print(L"Message: " + box.Text);
    Print(L"Finish page: " + finishText);
    run.Press(idNext);  // "Закрыть"
    run.WaitForExit(30s);

    PrintInstalledFiles(installFolder);
    PrintShortcuts();
    PrintProductKey();
    PrintAppsAndFeatures();
    // Exits with 1 when any message box was answered during the run, even though the Finish page
    // was reached.
    return run.MessageBoxes().empty() ? 0 : 1;
}
