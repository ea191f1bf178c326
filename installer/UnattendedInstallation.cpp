#include "installer/UnattendedInstallation.h"

#include "engine/InstallLog.h"
#include "engine/InstallationSequence.h"
#include "engine/PathText.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "installer/DriveProbe.h"
#include "installer/FolderRules.h"
#include "installer/InstallTarget.h"
#include "installer/StartNotice.h"
#include "installer/UnattendedExitCodes.h"
#include "installer/WizardTexts.h"
#include "platform/DriveProbe.h"
#include "platform/InstanceGuard.h"
#include "platform/MessagePump.h"
#include "platform/TextConv.h"
#include "platform/TickCount.h"

#include <exception>

namespace {

// How long the wizard's wait window stays: the time a started setup has to appear.
constexpr uint32_t kWaitWindowMs = 3000;

int Refused(int aExitCode, const std::wstring& aWhy, const std::wstring& aWizardMessage)
{
    LogEvent(L"Refused: " + aWhy + L". The wizard says: " + aWizardMessage);
    LogEvent(L"Exit code " + std::to_wstring(aExitCode));
    return aExitCode;
}

}  // namespace

TUnattendedInstallation::TUnattendedInstallation(TInstallEngine& aEngine, const TPayloadStore& aStore,
                                                 const TInstallerOptions& aOptions)
    : fEngine(aEngine), fStore(aStore), fOptions(aOptions), fChoice(aOptions.Components.value_or(TComponentChoice{}))
{
}

void TUnattendedInstallation::SetStatusText(const std::wstring& aText)
{
    // The E-Imzo wait sets its text on every pass; the log takes it once.
    if (aText == fLastStatus) return;
    fLastStatus = aText;
    LogEvent(L"Status: " + aText);
}

void TUnattendedInstallation::ShowWaitWindow()
{
    const uint32_t start = TickCountMs();
    for (uint32_t elapsed = 0; elapsed < kWaitWindowMs; elapsed = TickCountMs() - start)
        PumpMessagesFor(kWaitWindowMs - elapsed);
}

void TUnattendedInstallation::ShowInstallationFailed(const std::wstring& aDetails)
{
    LogEvent(L"The wizard would say: " + aDetails);
}

void TUnattendedInstallation::ShowFinishPageWithRemarks(const std::wstring& aRemarks)
{
    LogEvent(L"The wizard would say: " + aRemarks);
}

int TUnattendedInstallation::Run()
{
    try {
        const int code = Install();
        return code;
    } catch (const std::exception& error) {
        LogEvent(L"Error: " + Utf8ToWide(error.what()));
        LogEvent(L"Exit code " + std::to_wstring(ecError));
        return ecError;
    }
}

int TUnattendedInstallation::Install()
{
    const TInstanceGuard guard(Product::InstanceName);
    if (!guard.Claimed()) return Refused(ecAnotherInstaller, L"another installer runs", WizardTexts::AlreadyRunning);

    StagingFolder = WithTrailingBackslash(GetTempFolder());
    fEngine.WriteStartupFiles(StagingFolder);
    // The archives' check runs while the mode, the folder and the running programs are looked at.
    fEngine.StartPayloadCheck();
    fVersions.GetActualVersionInfoFromFile(StagingFolder);
    LogEvent(L"Installer of version " + fVersions.FullActualVersion() + L", unattended");

    fVersions.GetCurrentVersionInfoFromReg();
    const std::wstring& recorded = fVersions.InstallPath();
    // A copy cut off by a killed process or a power cut is undone before the mode is decided.
    const TInterruptedInstallation interrupted =
        fEngine.RestoreInterruptedInstallation(recorded.empty() ? DefaultInstallFolder() : WithTrailingBackslash(recorded));
    if (interrupted.Found) LogEvent(UndoneLogLine(interrupted));
    const TInstallTarget target = DecideInstallTarget(fVersions);
    LogEvent(L"Mode: " + SetupModeName(target.Mode) + L", installed version " +
             (fVersions.FullVersion().empty() ? L"none" : fVersions.FullVersion()));
    fFolder = target.Folder;
    if (target.Mode == TSetupMode::smNewInstall) {
        if (fOptions.Folder) fFolder = NormalizeInstallFolder(*fOptions.Folder);
        const std::optional<wchar_t> drive = InstallDriveLetter(fFolder);
        const int64_t available = drive ? GetDriveSpace(*drive).FreeBytesAvailable : -1;
        if (!HasRoomForProduct(available))
            return Refused(ecNoRoom, L"not enough room for " + fFolder + L" (" + std::to_wstring(available) +
                                         L" bytes free, " + std::to_wstring(MinFreeSpace) + L" needed)",
                           WizardTexts::NotEnoughSpace);
    } else if (fOptions.Folder) {
        LogEvent(L"/D= is left aside: an update or repair stays in the installed folder");
    }
    LogEvent(L"Folder: " + fFolder + L", components: " + ComponentListText(fChoice));

    for (const wchar_t* program : Product::SiblingPrograms)
        if (fEngine.IsProgramRunning(program))
            return Refused(ecProgramRunning, std::wstring(program) + L" is running", WizardTexts::ProgramRunning);

    if (!fEngine.StagePayload(fFolder))
        return Refused(ecAntivirus, L"the trial extraction yielded no product executable",
                       WizardTexts::AntivirusBlocked + fFolder);

    const TInstallationOutcome outcome = RunInstallation(*this, fStore);
    int code = ecInstalled;
    if (outcome.NotRecorded)
        code = ecError;
    else if (!outcome.Completed)
        code = outcome.FilesFailed || !outcome.ExtractionFailed ? ecFilesFailed : ecExtractionFailed;
    LogEvent(L"Exit code " + std::to_wstring(code));
    return code;
}
