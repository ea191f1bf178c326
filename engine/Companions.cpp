#include "engine/Companions.h"

#include "engine/Extraction.h"
#include "engine/ExtractionProgress.h"
#include "engine/ExtractionYield.h"
#include "engine/Folders.h"
#include "engine/InstallEngine.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessList.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "platform/Files.h"
#include "platform/MessagePump.h"
#include "platform/ShellOpen.h"

#include <windows.h>

namespace {

constexpr const wchar_t* kFollowEImzoSetup = L"Следуйте инструкциям установки EImzo";

std::wstring ExtractionFailureText(TExtractionEnd aEnd, uint32_t aExitCode)
{
    return aEnd == TExtractionEnd::eeFailed ? L"распаковка архива завершилась с кодом " + std::to_wstring(aExitCode)
                                            : std::wstring(L"распаковка архива не выполнена");
}

// Starts the setup through the shell and waits, with the Progress page saying
// so, while a process named like it runs and AbortRequested is not set.
void RunSetupAndWait(TWizardForEngine& aWizard, const std::wstring& aSetup)
{
    ShellOpenFile(L"open", aSetup, L"", SW_SHOWNORMAL);
    // Gives the setup time to appear among the running processes.
    aWizard.ShowWaitWindow();
    while (!AbortRequested && IsProgramRunning(Product::EImzoSetupExe)) {
        aWizard.SetStatusText(kFollowEImzoSetup);
        PumpMessagesFor(EImzoWaitPauseMs);
    }
}

}  // namespace

std::vector<std::wstring> InstallEImzo(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    const std::wstring archive = StagingFolder + Product::EImzoArchiveFile;
    const std::wstring folder = StagingFolder + Product::EImzoSubfolder;
    PrepareStagingFolder(folder);
    aStore.ExtractResourceToFile(Product::PayloadEImzo, archive);
    uint32_t exitCode = 0;
    TExtractionEnd end = TExtractionEnd::eeNotStarted;
    {
        TExtractionGauge gauge(aWizard, folder, ExpectedExtractionBytes(archive));
        end = ExtractArchive(archive, L"*.*", folder, &exitCode, [&gauge] { gauge.Update(); });
    }
    aWizard.ShowGauge(false);
    aWizard.SetGaugePosition(0);

    std::vector<std::wstring> problems;
    const std::wstring setup = folder + Product::EImzoSetupExe;
    // A setup the extractor did not finish may be cut short or damaged, or be an
    // earlier run's left in the folder: it is not started.
    if (end == TExtractionEnd::eeFinished && FileExists(setup))
        RunSetupAndWait(aWizard, setup);
    else if (end == TExtractionEnd::eeFinished)
        problems.push_back(L"E-Imzo: программа установки " + setup + L" не извлечена из архива");
    else if (end != TExtractionEnd::eeAbandoned)
        problems.push_back(L"E-Imzo: " + ExtractionFailureText(end, exitCode) + L", программа установки не запущена");

    DeleteFileAt(archive);
    ClearFolder(folder, L"*.*");
    return problems;
}

std::vector<std::wstring> InstallRemoteAssistant(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    std::vector<std::wstring> problems;
    const std::wstring archive = StagingFolder + Product::RemoteAssistantArchiveFile;
    const std::wstring productFolder = aWizard.InstallFolder() + Product::FolderName;
    aStore.ExtractResourceToFile(Product::PayloadRemoteAssistant, archive);
    uint32_t exitCode = 0;
    const TExtractionEnd end = ExtractArchive(archive, L"*.*", productFolder, &exitCode);
    const std::wstring tool = productFolder + Product::RemoteAssistantExe;
    // An older copy in the folder would hide a failed extraction; the extractor's end tells.
    if (end == TExtractionEnd::eeFinished && !FileExists(tool))
        problems.push_back(L"Ammy admin: " + tool + L" не извлечён из архива");
    else if (end != TExtractionEnd::eeFinished && end != TExtractionEnd::eeAbandoned)
        problems.push_back(L"Ammy admin: " + ExtractionFailureText(end, exitCode) + L", " + tool + L" не извлечён");
    aWizard.ShowWaitWindow();
    DeleteFileAt(archive);
    return problems;
}
