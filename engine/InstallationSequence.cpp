#include "engine/InstallationSequence.h"

#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Updater/Version.h"
#include "engine/AppsAndFeatures.h"
#include "engine/CommandLine.h"
#include "engine/Companions.h"
#include "engine/DesktopShortcuts.h"
#include "engine/InstallEngine.h"
#include "engine/InstallLog.h"
#include "engine/MainProductCopy.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "platform/Files.h"
#include "platform/RegistryTree.h"
#include "platform/TextConv.h"
#include "platform/WinError.h"

namespace {

std::wstring FailureReason(const TFailedEntry& aEntry)
{
    const auto withSystemText = [&](const wchar_t* aWhat) {
        return aEntry.ErrorCode == 0 ? std::wstring(aWhat)
                                     : std::wstring(aWhat) + L": " + SystemErrorMessage(aEntry.ErrorCode);
    };
    switch (aEntry.Reason) {
    case TCopyFailure::cfEmptyList:
        return L"список файлов установки пуст, ничего не установлено";
    case TCopyFailure::cfNotExtracted:
        return L"файл не извлечён из архива (его мог удалить антивирус)";
    case TCopyFailure::cfNotDeletable:
        return withSystemText(L"установленный файл не удалось заменить");
    case TCopyFailure::cfCopy:
        return withSystemText(L"не удалось скопировать");
    case TCopyFailure::cfRename:
        return withSystemText(L"не удалось переименовать");
    }
    return L"";
}

// The payload files the installed product reads beside its executable. The
// manifest there tells the product and its updater which version is installed,
// so after a failed installation the earlier one stays.
void WriteProductSideFiles(const TPayloadStore& aStore, const std::wstring& aProductFolder, bool aWithManifest)
{
    if (aWithManifest)
        aStore.ExtractResourceToFile(Product::PayloadManifest, aProductFolder + Product::ManifestFile);
    aStore.ExtractResourceToFile(Product::PayloadArchiver, aProductFolder + Product::ArchiverFile);
    aStore.ExtractResourceToFile(Product::PayloadExtractor, aProductFolder + Product::ExtractorFile);
}

void RemoveStagedFiles()
{
    DeleteFileAt(StagingFolder + Product::ManifestFile);
    DeleteFileAt(StagingFolder + Product::FileListFile);
    DeleteFileAt(StagingFolder + Product::ExtractorFile);
}

// The offered version becomes the installed one, in the folder the user chose.
void RecordInstalledVersion(TVersion& aVersions, const std::wstring& aInstallFolder)
{
    aVersions.SetInstallPath(aInstallFolder);
    aVersions.SetActualVersionInfoIntoReg();
    if (aVersions.DiffVersion()) aVersions.SetLastWorkedVersionInfoIntoReg();
    UpdaterUtils::ResetUpdateStateAfterInstallation();
}

void Append(std::vector<std::wstring>& aAll, std::vector<std::wstring> aMore)
{
    aAll.insert(aAll.end(), aMore.begin(), aMore.end());
}

// One step of the sequence in the log: its start, and its end with the time it took.
class TLoggedStep {
public:
    explicit TLoggedStep(std::wstring aName) : fName(std::move(aName)) { LogEvent(L"Step: " + fName); }
    TLoggedStep(const TLoggedStep&) = delete;
    TLoggedStep& operator=(const TLoggedStep&) = delete;
    ~TLoggedStep() { LogEvent(L"Step done: " + fName + L" (" + fTimer.Elapsed() + L")"); }

private:
    std::wstring fName;
    TStepTimer fTimer;
};

void LogInstallationStart(TWizardForEngine& aWizard, const std::wstring& aInstallFolder)
{
    TComponentChoice chosen{aWizard.ProductChosen(), aWizard.EImzoChosen(), aWizard.RemoteAssistantChosen()};
    LogEvent(L"Installation of version " + aWizard.Versions().FullActualVersion() + L" into " + aInstallFolder +
             L", components " + ComponentListText(chosen));
}

TInstallationOutcome Abandoned(TInstallationOutcome aOutcome)
{
    LogEvent(L"Outcome: abandoned by the user");
    aOutcome.Abandoned = true;
    return aOutcome;
}

// A companion's problems are files that did not come out of its archive.
std::vector<std::wstring> LoggedProblems(std::vector<std::wstring> aProblems, TInstallationOutcome& aOutcome)
{
    for (const std::wstring& problem : aProblems) {
        LogEvent(L"Failed: " + problem);
        aOutcome.ExtractionFailed = true;
    }
    return aProblems;
}

void LogRegistryValues(const std::wstring& aRoot, const std::wstring& aKey, const TRegistryValues& aValues)
{
    for (const auto& [name, text] : aValues) LogEvent(L"Registry " + aRoot + aKey + L" " + name + L" = \"" + text + L"\"");
}

// The uninstaller goes into the product folder and the product into "Apps & Features".
// An entry that cannot be written is logged; the product is installed all the same.
void RegisterForAppsAndFeatures(const TPayloadStore& aStore, const std::wstring& aInstallFolder,
                                const std::wstring& aFullVersion)
{
    if (!aStore.Find(Product::PayloadUninstaller)) {
        LogEvent(L"The payload carries no uninstaller: no \"Apps & Features\" entry");
        return;
    }
    try {
        aStore.ExtractResourceToFile(Product::PayloadUninstaller,
                                     aInstallFolder + Product::FolderName + Product::UninstallerExe);
        LogRegistryValues(L"HKEY_LOCAL_MACHINE\\", Product::UninstallKey,
                          RegisterUninstallEntry(aInstallFolder, aFullVersion));
    } catch (const std::exception& error) {
        LogEvent(L"\"Apps & Features\" entry not written: " + Utf8ToWide(error.what()));
    }
}

}  // namespace

std::vector<std::wstring> DescribeFailedEntries(const std::vector<TFailedEntry>& aFailed)
{
    std::vector<std::wstring> lines;
    for (const TFailedEntry& entry : aFailed) {
        const std::wstring& file = entry.Target.empty() ? entry.Name : entry.Target;
        lines.push_back(file.empty() ? FailureReason(entry) : file + L" — " + FailureReason(entry));
    }
    return lines;
}

std::wstring InstallationFailureText(const std::vector<std::wstring>& aProblems, size_t aShownLines)
{
    std::wstring text = L"Установка не завершена. Не установлено:\r";
    for (size_t i = 0; i < aProblems.size() && i < aShownLines; ++i) text += L"\r" + aProblems[i];
    if (aProblems.size() > aShownLines)
        text += L"\r... и ещё " + std::to_wstring(aProblems.size() - aShownLines);
    text += L"\r\rВерсия программы не записана как установленная. Закройте программы, которые могут "
            L"использовать эти файлы, и запустите установку снова.";
    return text;
}

TInstallationOutcome RunInstallation(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    AbortRequested = false;
    TInstallationOutcome outcome;
    const std::wstring installFolder = aWizard.InstallFolder();
    LogInstallationStart(aWizard, installFolder);
    std::vector<std::wstring> problems;
    if (aWizard.ProductChosen()) {
        const TLoggedStep step(L"Product");
        const TMainProductResult product = InstallMainProduct(aWizard, aStore);
        for (const TFailedEntry& failure : product.Failed)
            (failure.Reason == TCopyFailure::cfNotExtracted ? outcome.ExtractionFailed : outcome.FilesFailed) = true;
        Append(problems, DescribeFailedEntries(product.Failed));
    }
    if (AbortRequested) return Abandoned(outcome);
    if (aWizard.EImzoChosen()) {
        const TLoggedStep step(L"E-Imzo");
        Append(problems, LoggedProblems(InstallEImzo(aWizard, aStore), outcome));
    }
    if (aWizard.RemoteAssistantChosen()) {
        const TLoggedStep step(L"Remote-assistance tool");
        Append(problems, LoggedProblems(InstallRemoteAssistant(aWizard, aStore), outcome));
    }
    if (AbortRequested) return Abandoned(outcome);

    const std::wstring productFolder = installFolder + Product::FolderName;
    {
        const TLoggedStep step(L"Desktop shortcuts");
        for (const std::wstring& link : ReplaceDesktopShortcuts(installFolder, ReadDesktopFolders())) {
            LogEvent(L"Shortcut not written: " + link);
            problems.push_back(L"ярлык " + link + L" не записан");
            outcome.FilesFailed = true;
        }
    }
    WriteProductSideFiles(aStore, productFolder, problems.empty());

    if (!problems.empty()) {
        // The staged files stay for another attempt; the registry keeps what it held.
        LogEvent(L"Outcome: not completed, " + std::to_wstring(problems.size()) +
                 L" problem(s); the installed version is not recorded");
        aWizard.ShowInstallationFailed(InstallationFailureText(problems));
        return outcome;
    }
    aWizard.ShowFinishPage();
    RemoveStagedFiles();
    RecordInstalledVersion(aWizard.Versions(), installFolder);
    LogRegistryValues(L"HKEY_CURRENT_USER\\", UpdaterUtils::kProductKeyPath,
                      RegistryValuesAsText(HKEY_CURRENT_USER, UpdaterUtils::kProductKeyPath));
    if (aWizard.ProductChosen()) RegisterForAppsAndFeatures(aStore, installFolder, aWizard.Versions().FullActualVersion());
    LogEvent(L"Outcome: completed, version " + aWizard.Versions().FullActualVersion() + L" installed");
    outcome.Completed = true;
    return outcome;
}
