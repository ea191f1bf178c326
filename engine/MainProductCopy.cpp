#include "engine/MainProductCopy.h"

#include "engine/Extraction.h"
#include "engine/FileList.h"
#include "engine/Folders.h"
#include "engine/InstallEngine.h"
#include "engine/InstallLog.h"
#include "engine/InstallationSequence.h"
#include "engine/Manifest.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "platform/Files.h"
#include "platform/MessagePump.h"

#include <windows.h>

#include <optional>

namespace {

const wchar_t* const InstallingText = L"Пожалуйста подождите, идет установка \"Сорвента\"";
const wchar_t* const CopyingText = L"Копирую файл: ";

// Nothing there to delete: no such file or folder, or a name no file can have.
bool IsAbsent(uint32_t aError)
{
    return aError == ERROR_FILE_NOT_FOUND || aError == ERROR_PATH_NOT_FOUND || aError == ERROR_INVALID_NAME;
}

// A staged file whose name the list holds once is needed once: it can be moved
// into place (same volume: the staging folder lies under the install folder),
// with the same outcome as a copy and nothing left for the clean-up.
bool NamedOnce(const std::vector<std::wstring>& aList, const std::wstring& aName)
{
    int count = 0;
    for (const std::wstring& name : aList)
        if (EqualIgnoringCase(name, aName) && ++count > 1) return false;
    return true;
}

// One entry of the file list; a failure, or nothing when it was installed or kept.
std::optional<TFailedEntry> InstallEntry(const std::wstring& aName, const TManifestEntry& aEntry,
                                         const std::wstring& aInstallFolder, const std::wstring& aUnpacked,
                                         bool aMove)
{
    const std::wstring folder = aInstallFolder + aEntry.InstallPath;
    const std::wstring installed = folder + aEntry.FName;
    TFailedEntry failure{aName, installed, TCopyFailure::cfCopy, 0};

    if (!FolderExists(folder)) PrepareFolder(folder);
    // An old copy that cannot be deleted stays; it is what the entry fails on.
    std::optional<uint32_t> undeletable;
    if (!aEntry.ReadOnly) {
        const uint32_t error = DeleteFileAt(installed);
        if (error != 0 && !IsAbsent(error)) undeletable = error;
    }
    if (aEntry.ReadOnly && FileExists(installed)) return std::nullopt;  // kept as it is

    const std::wstring source = aUnpacked + aName;
    if (!FileExists(source)) return TFailedEntry{aName, installed, TCopyFailure::cfNotExtracted, ERROR_FILE_NOT_FOUND};

    const std::wstring landed = folder + aName;
    if (const uint32_t error = aMove ? MoveFileNoReplace(source, landed) : CopyFileNoReplace(source, landed)) {
        failure.Reason = undeletable ? TCopyFailure::cfNotDeletable : TCopyFailure::cfCopy;
        failure.ErrorCode = undeletable ? *undeletable : error;
        return failure;
    }
    if (aName != aEntry.FName) {
        if (const uint32_t error = MoveFileNoReplace(landed, installed)) {
            failure.Reason = undeletable ? TCopyFailure::cfNotDeletable : TCopyFailure::cfRename;
            failure.ErrorCode = undeletable ? *undeletable : error;
            return failure;
        }
    }
    return std::nullopt;
}

void LogFailedEntry(const TFailedEntry& aFailure)
{
    LogEvent(L"Failed " + aFailure.Name + L" -> " + DescribeFailedEntries({aFailure}).front() +
             (aFailure.ErrorCode != 0 ? L" (Windows error " + std::to_wstring(aFailure.ErrorCode) + L")" : L""));
}

}  // namespace

TMainProductResult InstallMainProduct(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    const std::wstring archive = StagingFolder + Product::ProductArchiveFile;
    // Usually the staging's own copy, unchanged: then it is not written again.
    aStore.EnsureResourceFile(Product::PayloadProduct, archive);

    TMainProductResult result;
    const std::vector<std::wstring> list = ReadFileList(StagingFolder + Product::FileListFile);
    if (list.empty()) {
        LogEvent(L"The file list is empty");
        DeleteFileAt(archive);
        result.Failed.push_back(TFailedEntry{Product::FileListFile, StagingFolder + Product::FileListFile,
                                             TCopyFailure::cfEmptyList, 0});
        return result;
    }
    const TManifest manifest = TManifest::Load(StagingFolder + Product::ManifestFile);
    const std::wstring installFolder = aWizard.InstallFolder();

    aWizard.SetGaugePosition(0);
    aWizard.SetGaugeMax(static_cast<int>(list.size()) - 1);
    aWizard.ShowGauge(true);
    aWizard.SetStatusText(InstallingText);
    PumpPendingMessages();

    const std::wstring unpacked = StagingFolder + Product::UnpackedProductFolder;
    ExtractArchive(archive, L"*.*", unpacked);

    for (size_t i = 0; i < list.size(); ++i) {
        const std::wstring& name = list[i];
        const TManifestEntry entry = manifest.Entry(name);
        aWizard.SetStatusLine(CopyingText + installFolder + entry.InstallPath + entry.FName);
        aWizard.SetGaugePosition(static_cast<int>(i));
        PumpPendingMessages();
        const std::wstring target = installFolder + entry.InstallPath + entry.FName;
        const bool kept = entry.ReadOnly && FileExists(target);
        if (auto failure = InstallEntry(name, entry, installFolder, unpacked + L"\\", NamedOnce(list, name))) {
            LogFailedEntry(*failure);
            result.Failed.push_back(std::move(*failure));
        } else {
            LogEvent((kept ? L"Kept " : L"Copied ") + name + L" -> " + target);
        }
    }

    aWizard.ShowGauge(false);
    aWizard.SetStatusLine(L"");
    aWizard.SetGaugePosition(0);
    DeleteFileAt(archive);
    ClearFolder(unpacked, L"*.*");
    return result;
}
