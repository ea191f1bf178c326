#include "engine/InstallationSequence.h"

#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Updater/Version.h"
#include "engine/Companions.h"
#include "engine/DesktopShortcuts.h"
#include "engine/InstallEngine.h"
#include "engine/MainProductCopy.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "platform/Files.h"
#include "platform/TextConv.h"
#include "platform/WinError.h"

#include <algorithm>
#include <optional>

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
    case TCopyFailure::cfUnsafePath:
        return L"строка манифеста отклонена, путь ведёт за пределы папки установки: " + aEntry.Detail;
    case TCopyFailure::cfExtraction:
        return aEntry.Detail.empty() ? L"распаковка архива завершилась с кодом " + std::to_wstring(aEntry.ErrorCode)
                                     : L"распаковка архива не выполнена: " + aEntry.Detail;
    case TCopyFailure::cfAbandoned:
        return L"установка прервана пользователем";
    case TCopyFailure::cfNotRestored:
        return L"не удалось вернуть прежний файл";
    }
    return L"";
}

// The payload files the installed product reads beside its executable. The
// manifest there tells the product and its updater which version is installed,
// so it is written only with the product's own files.
void WriteProductSideFiles(const TPayloadStore& aStore, const std::wstring& aProductFolder)
{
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

// The offered version becomes the installed one, in the folder the user chose,
// with a clean update state. The platform's error text, or nothing when written.
std::optional<std::wstring> RecordInstalledVersion(TVersion& aVersions, const std::wstring& aInstallFolder)
{
    try {
        aVersions.SetInstallPath(aInstallFolder);
        aVersions.SetActualVersionInfoIntoReg();
        if (aVersions.DiffVersion()) aVersions.SetLastWorkedVersionInfoIntoReg();
        UpdaterUtils::ResetUpdateStateAfterInstallation();
        return std::nullopt;
    } catch (const std::exception& error) {
        return Utf8ToWide(error.what());
    }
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

std::wstring InstallationFailureText(const std::vector<std::wstring>& aProblems, bool aRestored, size_t aShownLines)
{
    std::wstring text = L"Установка не завершена. Не установлено:\r";
    for (size_t i = 0; i < aProblems.size() && i < aShownLines; ++i) text += L"\r" + aProblems[i];
    if (aProblems.size() > aShownLines)
        text += L"\r... и ещё " + std::to_wstring(aProblems.size() - aShownLines);
    text += aRestored ? L"\r\rПрежние файлы программы возвращены на место. " : L"\r\rНе все прежние файлы удалось вернуть. ";
    text += L"Версия программы не записана как установленная. Закройте программы, которые могут "
            L"использовать эти файлы, и запустите установку снова.";
    return text;
}

std::wstring InstallationRemarksText(const std::vector<std::wstring>& aRemarks)
{
    std::wstring text = L"Программа установлена с замечаниями:";
    for (const std::wstring& remark : aRemarks) text += L"\r\n" + remark;
    return text;
}

void RunInstallation(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    AbortRequested = false;
    const std::wstring installFolder = aWizard.InstallFolder();
    const std::wstring productFolder = installFolder + Product::FolderName;
    if (aWizard.ProductChosen()) {
        const TMainProductResult product = InstallMainProduct(aWizard, aStore);
        if (!product.Succeeded()) {
            // The install folder is as it was; the staged files stay for another attempt.
            const bool restored = std::none_of(product.Failed.begin(), product.Failed.end(), [](const TFailedEntry& e) {
                return e.Reason == TCopyFailure::cfNotRestored;
            });
            aWizard.ShowInstallationFailed(InstallationFailureText(DescribeFailedEntries(product.Failed), restored));
            return;
        }
        // The product's own files are in place: their version is recorded now,
        // whatever the companions and the shortcuts do afterwards.
        WriteProductSideFiles(aStore, productFolder);
        if (auto error = RecordInstalledVersion(aWizard.Versions(), installFolder)) {
            aWizard.ShowInstallationFailed(L"Файлы программы установлены, но версию не удалось записать в реестр:\r" +
                                           *error + L"\r\rЗапустите установку снова.");
            return;
        }
    }
    if (AbortRequested) return;
    std::vector<std::wstring> remarks;
    if (aWizard.EImzoChosen()) Append(remarks, InstallEImzo(aWizard, aStore));
    // Once the user has abandoned the installation no further component is begun.
    if (aWizard.RemoteAssistantChosen() && !AbortRequested) Append(remarks, InstallRemoteAssistant(aWizard, aStore));
    if (AbortRequested) return;

    for (const std::wstring& link : ReplaceDesktopShortcuts(installFolder, ReadDesktopFolders()))
        remarks.push_back(L"ярлык " + link + L" не записан");
    if (!aWizard.ProductChosen()) {
        // The RAR tools serve every component; the manifest belongs to the product's files.
        aStore.ExtractResourceToFile(Product::PayloadArchiver, productFolder + Product::ArchiverFile);
        aStore.ExtractResourceToFile(Product::PayloadExtractor, productFolder + Product::ExtractorFile);
    }
    RemoveStagedFiles();
    if (remarks.empty())
        aWizard.ShowFinishPage();
    else
        aWizard.ShowFinishPageWithRemarks(InstallationRemarksText(remarks));
}
