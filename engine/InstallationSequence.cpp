#include "engine/InstallationSequence.h"

#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Updater/Version.h"
#include "engine/Companions.h"
#include "engine/DesktopShortcuts.h"
#include "engine/InstallEngine.h"
#include "engine/MainProductCopy.h"
#include "engine/PayloadStore.h"
#include "engine/StagedExtractor.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "platform/Files.h"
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
    ReleaseStagedExtractor();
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

void RunInstallation(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    AbortRequested = false;
    std::vector<std::wstring> problems;
    if (aWizard.ProductChosen()) Append(problems, DescribeFailedEntries(InstallMainProduct(aWizard, aStore).Failed));
    if (AbortRequested) return;
    if (aWizard.EImzoChosen()) Append(problems, InstallEImzo(aWizard, aStore));
    if (aWizard.RemoteAssistantChosen()) Append(problems, InstallRemoteAssistant(aWizard, aStore));
    if (AbortRequested) return;

    const std::wstring installFolder = aWizard.InstallFolder();
    const std::wstring productFolder = installFolder + Product::FolderName;
    for (const std::wstring& link : ReplaceDesktopShortcuts(installFolder, ReadDesktopFolders()))
        problems.push_back(L"ярлык " + link + L" не записан");
    WriteProductSideFiles(aStore, productFolder, problems.empty());

    if (!problems.empty()) {
        // The staged files stay for another attempt; the registry keeps what it held.
        aWizard.ShowInstallationFailed(InstallationFailureText(problems));
        return;
    }
    aWizard.ShowFinishPage();
    RemoveStagedFiles();
    RecordInstalledVersion(aWizard.Versions(), installFolder);
}
