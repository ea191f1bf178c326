// The first show (offered version, title) and the installation mode with its texts.
#include "installer/ControlText.h"
#include "installer/DriveProbe.h"
#include "installer/FolderRules.h"
#include "installer/InstallTarget.h"
#include "engine/InstallLog.h"
#include "installer/MainForm.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "installer/SetupMode.h"
#include "installer/StartNotice.h"
#include "installer/WizardTexts.h"
#include "Keltrix.Updater/Version.h"
#include "platform/Files.h"

void TfrmMain::FormShow()
{
    StagingFolder = WithTrailingBackslash(GetTempFolder());
    if (fVersions->ActualPlatform() != 0) return;  // the offered version is read once per run

    fEngine.WriteStartupFiles(StagingFolder);
    // The archives' check runs while the user reads the pages.
    fEngine.StartPayloadCheck();
    fVersions->GetActualVersionInfoFromFile(StagingFolder);
    SetWindowTextTo(fWindow.Get(), WizardTitle(fVersions->FullActualVersion()));
    LogEvent(L"Installer of version " + fVersions->FullActualVersion() + L", wizard");
    SetWindowTextTo(fControls.chkHARV, WizardTexts::ProductName);

    fActivePage = pgWelcome;
    lbl_image_Set();
}

void TfrmMain::Setup_Initialization()
{
    TVersion& versions = *fVersions;
    versions.GetCurrentVersionInfoFromReg();
    const std::wstring& installed = versions.InstallPath();
    // A copy cut off by a killed process or a power cut is undone before the mode is decided.
    // The user is told once the window has appeared (Show).
    const TInterruptedInstallation interrupted =
        fEngine.RestoreInterruptedInstallation(installed.empty() ? DefaultInstallFolder() : WithTrailingBackslash(installed));
    if (interrupted.Found) LogEvent(UndoneLogLine(interrupted));
    fStartNotice = InterruptedInstallationNotice(interrupted);
    const TInstallTarget target = DecideInstallTarget(versions);
    const TSetupMode mode = target.Mode;
    LogEvent(L"Mode: " + SetupModeName(mode) + L", installed version " +
             (versions.FullVersion().empty() ? L"none" : versions.FullVersion()) + L", folder " + target.Folder);

    SetWindowTextTo(fControls.Diredt1, target.Folder);
    if (mode == TSetupMode::smNewInstall) {
        EnableWindow(fControls.Diredt1, TRUE);
        EnableWindow(fControls.Diredt1Browse, TRUE);
    } else {
        SetEnabled(fControls.Diredt1, false);
        SetEnabled(fControls.Diredt1Browse, false);
        // The companions are already there from the first installation; the user may choose them again.
        SetChecked(fControls.chkEImzo, false);
        SetChecked(fControls.chkAA, false);
    }

    const TSetupTexts texts = SetupTextsFor(mode, versions.FullVersion(), versions.FullActualVersion());
    SetWindowTextTo(fControls.lbl2, texts.lbl2);
    SetWindowTextTo(fControls.lbl11, texts.lbl11);
    SetWindowTextTo(fControls.lbl12, texts.lbl12);
    SetWindowTextTo(fControls.lbl5, texts.lbl5);
}
