#include "engine/Companions.h"

#include "engine/Extraction.h"
#include "engine/ExtractionProgress.h"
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
}  // namespace

std::vector<std::wstring> InstallEImzo(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    std::vector<std::wstring> problems;
    const std::wstring archive = StagingFolder + Product::EImzoArchiveFile;
    const std::wstring folder = StagingFolder + Product::EImzoSubfolder;
    PrepareStagingFolder(folder);
    aStore.ExtractResourceToFile(Product::PayloadEImzo, archive);
    {
        // The archive holds the setup stored: its size is near the bytes it yields.
        const std::vector<TFolderEntry> written = ListFolderEntries(archive);
        TExtractionGauge gauge(aWizard, folder, written.empty() ? 0 : written.front().Size);
        ExtractArchive(archive, L"*.*", folder, nullptr, [&gauge] { gauge.Update(); });
    }
    aWizard.ShowGauge(false);
    aWizard.SetGaugePosition(0);

    const std::wstring setup = folder + Product::EImzoSetupExe;
    if (!FileExists(setup))
        problems.push_back(L"E-Imzo: программа установки " + setup + L" не извлечена из архива");
    ShellOpenFile(L"open", setup, L"", SW_SHOWNORMAL);
    // Gives the setup time to appear among the running processes.
    aWizard.ShowWaitWindow();

    while (!AbortRequested && IsProgramRunning(Product::EImzoSetupExe)) {
        aWizard.SetStatusText(kFollowEImzoSetup);
        PumpMessagesFor(EImzoWaitPauseMs);
    }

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
    const TExtractionEnd end = ExtractArchive(archive, L"*.*", productFolder);
    const std::wstring tool = productFolder + Product::RemoteAssistantExe;
    // An older copy in the folder would hide a failed extraction; the extractor's end tells.
    if (end != TExtractionEnd::eeFinished || !FileExists(tool))
        problems.push_back(L"Ammy admin: " + tool + L" не извлечён из архива");
    aWizard.ShowWaitWindow();
    DeleteFileAt(archive);
    return problems;
}
