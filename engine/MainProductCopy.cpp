#include "engine/MainProductCopy.h"

#include "engine/Extraction.h"
#include "engine/ExtractionProgress.h"
#include "engine/CopyPlan.h"
#include "engine/ExtractionYield.h"
#include "engine/FileList.h"
#include "engine/Folders.h"
#include "engine/InstallEngine.h"
#include "engine/InstallLog.h"
#include "engine/InstallationSequence.h"
#include "engine/Manifest.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "engine/Rollback.h"
#include "engine/StagedArchive.h"
#include "engine/TextCase.h"
#include "platform/Files.h"
#include "platform/MessagePump.h"

#include <windows.h>

#include <optional>
#include <set>

namespace {

const wchar_t* const InstallingText = L"Пожалуйста подождите, идет установка \"Сорвента\"";
const wchar_t* const CopyingText = L"Копирую файл: ";
const wchar_t* const RestoringText = L"Возвращаю прежние файлы программы ...";

// Entries planned ahead at most: their journal records share one flushed
// write (a flush costs about a millisecond, several times a file's move).
constexpr size_t BatchEntries = 32;

// The bytes the extraction yields by the sizes the manifest gives for the
// list's files; nothing when it lacks one (the archive's headers tell then).
std::optional<uint64_t> ManifestBytes(const std::vector<std::wstring>& aList, const TManifest& aManifest)
{
    uint64_t total = 0;
    std::set<std::wstring> counted;  // one file, however often the list names it
    for (const std::wstring& name : aList) {
        if (!counted.insert(FoldedText(name)).second) continue;
        const std::optional<uint64_t> size = aManifest.Entry(name).FSize;
        if (!size) return std::nullopt;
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
        const std::optional<uint64_t> listed = ManifestBytes(list, manifest);
        std::optional<TExpectedExtractionBytes> fromHeaders;  // read beside the extraction
        if (!listed) fromHeaders.emplace(archive);
        TExtractionGauge gauge(aWizard, unpacked, listed.value_or(0));
        PumpPendingMessages();
        end = ExtractArchive(archive, L"*.*", unpacked, &exitCode, [&] {
            if (fromHeaders)
                if (const std::optional<uint64_t> total = fromHeaders->Bytes()) {
                    gauge.SetTotal(*total);
                    fromHeaders.reset();
                }
            gauge.Update();
        });
    }
    // Not needed once unpacked: it goes beside the copy, and before the return.
    const TArchiveDeletion archiveDeletion(archive);
    aWizard.SetGaugePosition(0);
    aWizard.SetGaugeMax(static_cast<int>(list.size()) - 1);
    if (auto failure = ExtractionFailure(end, exitCode, archive)) {
        LogFailedEntry(*failure);
        result.Failed.push_back(std::move(*failure));
    } else {
        const TLogBurst logBurst;  // a line per entry
        TProductRollback rollback(StagingFolder);
        TCopyPlanner planner(list, installFolder, unpacked + L"\\", rollback);
        std::vector<TEntryPlan> batch;
        size_t visited = 0;
        // The batch's journal records go to the disk in one flushed write, then its changes are made.
        const auto carryOutBatch = [&] {
            const uint32_t journalError = rollback.WritePlanned();
            for (TEntryPlan& plan : batch) {
                aWizard.SetStatusLine(CopyingText + plan.Target);
                aWizard.SetGaugePosition(static_cast<int>(visited++));
                PumpPendingMessages();
                if (AbortRequested) {
                    result.Failed.push_back(TFailedEntry{plan.Name, {}, TCopyFailure::cfAbandoned, 0, {}});
                    return false;
                }
                if (journalError != 0 && plan.Changes())
                    plan.Failure = TFailedEntry{plan.Name, plan.Target, TCopyFailure::cfCopy, journalError, {}};
                if (auto failure = CarryOut(plan, rollback)) {
                    LogFailedEntry(*failure);
                    result.Failed.push_back(std::move(*failure));
                } else {
                    LogEvent((plan.Kept ? L"Kept " : L"Copied ") + plan.Name + L" -> " + plan.Target);
                }
            }
            batch.clear();
            planner.BatchDone();
            return true;
        };
        bool going = true;
        for (size_t i = 0; i < list.size() && going; ++i) {
            const TManifestEntry entry = manifest.Entry(list[i]);
            if (batch.size() == BatchEntries || planner.Conflicts(list[i], entry)) going = carryOutBatch();
            if (going) batch.push_back(planner.Plan(list[i], entry));
        }
        if (going) carryOutBatch();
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
