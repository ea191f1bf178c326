// The installer's entry: one installer per logon session, the wizard window and
// the wait window, and the message loop until the wizard closes.
#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/InstallLog.h"
#include "engine/ProductFacts.h"
#include "installer/Dialogs.h"
#include "installer/MainForm.h"
#include "installer/UnattendedExitCodes.h"
#include "installer/UnattendedInstallation.h"
#include "installer/WaitForm.h"

#include "platform/MessagePump.h"
#include "platform/ProgramArguments.h"
#include "platform/TextConv.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>

namespace {

// COM for the system's folder dialog, for the life of the program.
class TComApartment {
public:
    TComApartment() : fInitialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;
    ~TComApartment()
    {
        if (fInitialized) CoUninitialize();
    }

private:
    bool fInitialized;
};

int RunInstaller()
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    TComApartment com;

    const TParsed<TInstallerOptions> arguments = ParseInstallerArguments(ProgramArguments());
    const TInstallerOptions& options = arguments.Options;
    if (options.LogFile)
        InstallLog().UseFile(*options.LogFile);
    else
        InstallLog().FollowStagingFolder();
    if (!arguments.Error.empty()) {
        LogEvent(L"Refused: " + arguments.Error + L". " + InstallerUsageText());
        LogEvent(L"Exit code " + std::to_wstring(ecUsage));
        if (!options.Unattended) MessageBoxW(nullptr, InstallerUsageText().c_str(), L"Install", MB_OK | MB_ICONERROR);
        return ecUsage;
    }

    // The payload travels in this executable's own resources.
    const TPayloadStore payload;
    THarvexEngine engine(payload);
    if (options.Unattended) return TUnattendedInstallation(engine, payload, options).Run();

    TSystemDialogs dialogs;
    TfrmMain wizard(engine, dialogs);
    // A second installer in this logon session has told the user and ends here.
    if (!wizard.FormCreate(Product::InstanceName, /*aQuitOnClose=*/true)) {
        LogEvent(L"Refused: another installer runs");
        return 0;
    }
    frmMain = &wizard;

    TfrmTmp wait;
    wait.Create(wizard.Handle());
    frmTmp = &wait;

    wizard.Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchThreadMessage(message);
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try {
        return RunInstaller();
    } catch (const std::exception& error) {
        // Only start-up itself can get here (the window could not be made);
        // errors in event handlers are shown by the wizard and do not end it.
        LogEvent(L"Error: " + Utf8ToWide(error.what()));
        MessageBoxW(nullptr, Utf8ToWide(error.what()).c_str(), L"Install", MB_OK | MB_ICONERROR);
        return 1;
    }
}
