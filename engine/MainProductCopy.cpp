#include "engine/MainProductCopy.h"

#include "engine/Extraction.h"
#include "engine/ExtractionProgress.h"
#include "engine/ExtractionYield.h"
#include "engine/FileList.h"
#include "engine/Folders.h"
#include "engine/InstallEngine.h"
#include "engine/InstallLog.h"
#include "engine/InstallationSequence.h"
#include "engine/Manifest.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "engine/PathSafety.h"
#include "engine/ProductFacts.h"
#include "engine/Rollback.h"
#include "engine/StagedArchive.h"
#include "engine/TextCase.h"
#include "platform/Files.h"
#include "platform/FolderLinks.h"
#include "platform/MessagePump.h"

#include <windows.h>

#include <optional>

namespace {

const wchar_t* const InstallingText = L"Пожалуйста подождите, идет установка \"Сорвента\"";
const wchar_t* const CopyingText = L"Копирую файл: ";
const wchar_t* const RestoringText = L"Возвращаю прежние файлы программы ...";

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

// The first of the entry's names that would lead out of its folder, with why.
std::optional<std::wstring> UnsafeEntry(const std::wstring& aName, const TManifestEntry& aEntry)
{
    for (const std::wstring* part : {&aName, &aEntry.InstallPath, &aEntry.FName})
        if (auto reason = UnsafePathReason(*part)) return *part + L": " + *reason;
    return std::nullopt;
}

// One entry of the file list; a failure, or nothing when it was installed or
// kept. An installed file is moved aside only once its replacement is known
// to be there; every change goes through aRollback.
std::optional<TFailedEntry> InstallEntry(const std::wstring& aName, const TManifestEntry& aEntry,
                                         const std::wstring& aInstallFolder, const std::wstring& aUnpacked,
                                         bool aMove, TProductRollback& aRollback)
{
    const std::wstring folder = aInstallFolder + aEntry.InstallPath;
    const std::wstring installed = folder + aEntry.FName;
    const auto failure = [&](TCopyFailure aReason, uint32_t aError) {
        return TFailedEntry{aName, installed, aReason, aError, {}};
    };
    if (auto reason = UnsafeEntry(aName, aEntry)) {
        TFailedEntry refused = failure(TCopyFailure::cfUnsafePath, 0);
        refused.Target.clear();  // there is no such file to name
        refused.Detail = *reason;
        return refused;
    }
    if (aEntry.ReadOnly && FileExists(installed)) return std::nullopt;  // kept as it is

    const std::wstring source = aUnpacked + aName;
    if (!FileExists(source)) return failure(TCopyFailure::cfNotExtracted, ERROR_FILE_NOT_FOUND);
    const std::wstring landed = folder + aName;
    const bool renamed = aName != aEntry.FName;
    if (renamed && FileExists(landed)) return failure(TCopyFailure::cfCopy, ERROR_FILE_EXISTS);

    const bool replaces = !aEntry.ReadOnly && FileExists(installed);
    // A read-only file is one the user or an administrator meant to stay.
    if (replaces && IsReadOnlyFile(installed)) return failure(TCopyFailure::cfNotDeletable, ERROR_ACCESS_DENIED);
    aRollback.PrepareFolder(folder);
    std::vector<std::wstring> created{landed};
    if (renamed) created.push_back(installed);
    if (const uint32_t error = aRollback.Announce(replaces ? installed : std::wstring(), created))
        return failure(TCopyFailure::cfCopy, error);
    if (replaces)
        if (const uint32_t error = aRollback.MoveAside()) return failure(TCopyFailure::cfNotDeletable, error);
    if (const uint32_t error = aMove ? MoveFileNoReplace(source, landed) : CopyFileNoReplace(source, landed))
        return failure(TCopyFailure::cfCopy, error);
    if (renamed)
        if (const uint32_t error = MoveFileNoReplace(landed, installed)) return failure(TCopyFailure::cfRename, error);
    return std::nullopt;
}

// The bytes the extraction yields: the sizes the manifest gives for the list's
// files, or, when it lacks one, what the archive's headers say it yields.
uint64_t ExpectedBytes(const std::vector<std::wstring>& aList, const TManifest& aManifest, const std::wstring& aArchive)
{
    uint64_t total = 0;
    for (size_t i = 0; i < aList.size(); ++i) {
        bool earlier = false;  // one file, however often the list names it
        for (size_t k = 0; k < i && !earlier; ++k) earlier = EqualIgnoringCase(aList[k], aList[i]);
        if (earlier) continue;
        const std::optional<uint64_t> size = aManifest.Entry(aList[i]).FSize;
        if (!size) return ExpectedExtractionBytes(aArchive);
        total += *size;
    }
    return total;
}

void LogFailedEntry(const TFailedEntry& aFailure)
{
    LogEvent(L"Failed " + aFailure.Name + L" -> " + DescribeFailedEntries({aFailure}).front() +
             (aFailure.ErrorCode != 0 ? L" (Windows error " + std::to_wstring(aFailure.ErrorCode) + L")" : L""));
}

// The extraction's end as a failure of the product step, or nothing when it succeeded.
std::optional<TFailedEntry> ExtractionFailure(TExtractionEnd aEnd, uint32_t aExitCode, const std::wstring& aArchive)
{
    switch (aEnd) {
    case TExtractionEnd::eeFinished:
        return std::nullopt;
    case TExtractionEnd::eeAbandoned:
        return TFailedEntry{aArchive, aArchive, TCopyFailure::cfAbandoned, 0, {}};
    case TExtractionEnd::eeFailed:
        return TFailedEntry{aArchive, aArchive, TCopyFailure::cfExtraction, aExitCode, {}};
    case TExtractionEnd::eeNotStarted:
        break;
    }
    return TFailedEntry{aArchive, aArchive, TCopyFailure::cfExtraction, 0, L"программа распаковки не запустилась"};
}

}  // namespace

TMainProductResult InstallMainProduct(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    const std::wstring archive = StagingFolder + Product::ProductArchiveFile;
    // Usually the staging's own copy, held since its write so that nothing can
    // have changed it: then it is neither read nor written again. Otherwise
    // (another run staged it) it is compared with the payload first.
    if (!StagedArchiveHeld(archive)) aStore.EnsureResourceFile(Product::PayloadProduct, archive);

    TMainProductResult result;
    const std::vector<std::wstring> list = ReadFileList(StagingFolder + Product::FileListFile);
    if (list.empty()) {
        LogEvent(L"The file list is empty");
        ReleaseStagedArchive();
        DeleteFileAt(archive);
        result.Failed.push_back(TFailedEntry{Product::FileListFile, StagingFolder + Product::FileListFile,
                                             TCopyFailure::cfEmptyList, 0, {}});
        return result;
    }
    const TManifest manifest = TManifest::Load(StagingFolder + Product::ManifestFile);
    const std::wstring installFolder = aWizard.InstallFolder();

    const std::wstring unpacked = StagingFolder + Product::UnpackedProductFolder;
    PrepareStagingFolder(unpacked);
    aWizard.SetStatusText(InstallingText);
    uint32_t exitCode = 0;
    TExtractionEnd end;
    {
        // The extraction is the longest step: the gauge shows its bytes, then the copy's entries.
        TExtractionGauge gauge(aWizard, unpacked, ExpectedBytes(list, manifest, archive));
        PumpPendingMessages();
        end = ExtractArchive(archive, L"*.*", unpacked, &exitCode, [&gauge] { gauge.Update(); });
    }
    // Not needed once unpacked: it goes beside the copy, and before the return.
    const TArchiveDeletion archiveDeletion(archive);
    aWizard.SetGaugePosition(0);
    aWizard.SetGaugeMax(static_cast<int>(list.size()) - 1);
    if (auto failure = ExtractionFailure(end, exitCode, archive)) {
        LogFailedEntry(*failure);
        result.Failed.push_back(std::move(*failure));
    } else {
        TProductRollback rollback(StagingFolder);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::wstring& name = list[i];
            const TManifestEntry entry = manifest.Entry(name);
            aWizard.SetStatusLine(CopyingText + installFolder + entry.InstallPath + entry.FName);
            aWizard.SetGaugePosition(static_cast<int>(i));
            PumpPendingMessages();
            if (AbortRequested) {
                result.Failed.push_back(TFailedEntry{name, {}, TCopyFailure::cfAbandoned, 0, {}});
                break;
            }
            const std::wstring target = installFolder + entry.InstallPath + entry.FName;
            const bool kept = entry.ReadOnly && FileExists(target);
            if (auto failure = InstallEntry(name, entry, installFolder, unpacked + L"\\", NamedOnce(list, name), rollback)) {
                LogFailedEntry(*failure);
                result.Failed.push_back(std::move(*failure));
            } else {
                LogEvent((kept ? L"Kept " : L"Copied ") + name + L" -> " + target);
            }
        }
        if (result.Succeeded()) {
            rollback.Commit();
        } else {
            aWizard.SetStatusLine(RestoringText);
            LogEvent(L"Putting the install folder back as it was");
            for (const std::wstring& path : rollback.Restore()) {
                LogEvent(L"Not put back: " + path);
                result.Failed.push_back(TFailedEntry{path, path, TCopyFailure::cfNotRestored, 0, {}});
            }
        }
    }

    aWizard.ShowGauge(false);
    aWizard.SetStatusLine(L"");
    aWizard.SetGaugePosition(0);
    ClearFolder(unpacked, L"*.*");
    return result;
}
