// The uninstaller, uninstall.exe in the product folder. It cannot delete its
// own file while it runs, so it hands the work to a copy of itself in the
// temporary folder and waits for that copy's answer; the copy deletes the
// original once it has ended, and its own file at the next restart.
#include "engine/CommandLine.h"
#include "engine/InstallLog.h"
#include "engine/PathText.h"
#include "engine/ProcessList.h"
#include "engine/ProductFacts.h"
#include "platform/DriveProbe.h"
#include "platform/FileRemoval.h"
#include "platform/FolderLinks.h"
#include "platform/Files.h"
#include "platform/ProcessHandoff.h"
#include "platform/ProgramArguments.h"
#include "platform/TextConv.h"
#include "uninstall/ConfirmDialog.h"
#include "uninstall/UninstallExitCodes.h"
#include "uninstall/UninstallTexts.h"
#include "uninstall/Uninstallation.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <exception>

namespace {

constexpr const wchar_t* kLogName = L"Harvex-uninstall.log";
// How long the copy waits for the original to end before it deletes its file.
constexpr uint32_t kOriginalEndMs = 30000;

int Finish(int aCode)
{
    LogEvent(L"Exit code " + std::to_wstring(aCode));
    return aCode;
}

// Asks (or not, with /S), checks the running programs and removes.
int Uninstall(const std::wstring& aProductFolder, const TUninstallerOptions& aOptions)
{
    LogEvent(L"Uninstalling the product in " + aProductFolder + (aOptions.Unattended ? L", unattended" : L""));
    if (!FileExists(aProductFolder + Product::ManifestFile)) {
        LogEvent(L"Refused: no " + std::wstring(Product::ManifestFile) + L" in the product folder");
        if (!aOptions.Unattended) ShowNotice(UninstallTexts::NotInstalled, true);
        return Finish(ucNotInstalled);
    }
    bool purge = aOptions.Purge;
    if (!aOptions.Unattended) {
        const std::optional<bool> answer = AskToRemove();
        if (!answer) {
            LogEvent(L"The user declined");
            return Finish(ucDeclined);
        }
        purge = *answer;
    }
    LogEvent(purge ? L"The user's data is removed too" : L"The user's data is kept");
    for (const wchar_t* program : Product::SiblingPrograms) {
        if (!IsProgramRunning(program)) continue;
        LogEvent(std::wstring(L"Refused: ") + program + L" is running");
        if (!aOptions.Unattended) ShowNotice(UninstallTexts::ProgramRunning, true);
        return Finish(ucProgramRunning);
    }
    const std::vector<std::wstring> notRemoved = RemoveInstallation(aProductFolder, purge);
    if (!notRemoved.empty()) {
        if (!aOptions.Unattended)
            ShowNotice((std::wstring(UninstallTexts::NotAllRemoved) + InstallLog().Path()).c_str(), true);
        return Finish(ucFilesRemain);
    }
    if (!aOptions.Unattended) ShowNotice(UninstallTexts::Removed, false);
    return Finish(ucRemoved);
}

// The copy's last work after a removal: the original's file and the folders it kept.
void RemoveOriginal(const std::wstring& aProductFolder, const THandoffReceiver& aReceiver)
{
    const std::wstring original = aProductFolder + Product::UninstallerExe;
    if (!aReceiver.WaitForStarterEnd(kOriginalEndMs)) LogEvent(L"The original uninstaller did not end in time");
    uint32_t error = DeleteFileEvenReadOnly(original);
    for (int attempt = 0; error != 0 && error != ERROR_FILE_NOT_FOUND && attempt < 20; ++attempt) {
        Sleep(250);  // the system may hold the image a moment after the process ended
        error = DeleteFileEvenReadOnly(original);
    }
    LogEvent(error == 0 ? L"Removed " + original : L"Not removed " + original + L" (Windows error " + std::to_wstring(error) + L")");
    RemoveEmptyFoldersUpTo(aProductFolder, ParentFolder(aProductFolder));
}

// The original in the product folder: starts the copy and returns its answer.
std::optional<int> HandOver(const std::wstring& aProductFolder, const std::vector<std::wstring>& aArguments)
{
    const std::wstring self = ProgramFilePath();
    const std::wstring copy = WithTrailingBackslash(GetTempFolder()) + L"Harvex-uninstall-" +
                              std::to_wstring(GetCurrentProcessId()) + L".exe";
    DeleteFileAt(copy);
    if (const uint32_t error = CopyFileNoReplace(self, copy)) {
        LogEvent(L"No copy in the temporary folder (Windows error " + std::to_wstring(error) + L"): removing in place");
        return std::nullopt;
    }
    const auto answer = StartAndAwaitReport([&](const std::wstring& aHandoff) {
        std::wstring line = QuoteArgument(copy);
        for (const std::wstring& argument : aArguments) line += L" " + QuoteArgument(argument);
        return line + L" " + QuoteArgument(L"/PRODUCT=" + aProductFolder) + L" /HANDOFF=" + aHandoff;
    });
    if (!answer) {
        LogEvent(L"The copy in the temporary folder gave no answer: removing in place");
        DeleteFileAt(copy);
        return std::nullopt;
    }
    return static_cast<int>(*answer);
}

int RunUninstaller()
{
    const std::vector<std::wstring> arguments = ProgramArguments();
    const TParsed<TUninstallerOptions> parsed = ParseUninstallerArguments(arguments);
    const TUninstallerOptions& options = parsed.Options;
    InstallLog().UseFile(options.LogFile ? *options.LogFile : WithTrailingBackslash(GetTempFolder()) + kLogName);
    if (!parsed.Error.empty()) {
        LogEvent(L"Refused: " + parsed.Error + L". " + UninstallerUsageText());
        if (!options.Unattended) ShowNotice(UninstallerUsageText().c_str(), true);
        return Finish(ucUsage);
    }

    // The original hands over to its copy; the copy (or an original that could
    // not) removes, and the copy then deletes the original.
    const bool isCopy = options.ProductFolder.has_value();
    const std::wstring productFolder =
        isCopy ? WithTrailingBackslash(*options.ProductFolder) : FolderOf(ProgramFilePath());
    if (!isCopy) {
        if (const std::optional<int> answer = HandOver(productFolder, arguments)) return *answer;
    }
    std::optional<THandoffReceiver> receiver =
        options.Handoff ? THandoffReceiver::FromText(*options.Handoff) : std::nullopt;
    const int code = Uninstall(productFolder, options);
    if (receiver) {
        receiver->Report(static_cast<uint32_t>(code));
        if (code == ucRemoved) RemoveOriginal(productFolder, *receiver);
    } else if (code == ucRemoved && !isCopy) {
        // Removed in place: the running file goes at the next restart, and its folder with it then.
        LogEvent(DeleteAtRestart(ProgramFilePath()) ? L"The uninstaller is deleted at the next restart"
                                                    : L"The uninstaller could not be scheduled for deletion");
    }
    // The copy's own file in the temporary folder.
    if (isCopy) DeleteAtRestart(ProgramFilePath());
    return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int code = ucError;
    try {
        code = RunUninstaller();
    } catch (const std::exception& error) {
        LogEvent(L"Error: " + Utf8ToWide(error.what()));
        code = Finish(ucError);
    }
    CoUninitialize();
    return code;
}
