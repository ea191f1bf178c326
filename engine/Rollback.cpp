#include "engine/Rollback.h"

#include "engine/FileBytes.h"
#include "engine/InstallLog.h"
#include "engine/PathText.h"
#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "platform/Files.h"
#include "platform/FolderLinks.h"
#include "platform/WinError.h"

#include <windows.h>

#include <cstring>
#include <utility>

namespace {

std::wstring BackupFolderIn(const std::wstring& aStagingFolder) { return aStagingFolder + Product::BackupSubfolder; }
std::wstring JournalIn(const std::wstring& aStagingFolder) { return aStagingFolder + Product::RollbackJournalFile; }

bool PathExists(const std::wstring& aPath) { return FileExists(aPath) || FolderExists(aPath) || IsLink(aPath); }

// Empties the backup folder (top level only: it holds no subfolders) and removes it.
void RemoveBackupFolder(const std::wstring& aBackupFolder)
{
    if (IsLink(aBackupFolder) || !FolderExists(aBackupFolder)) return;
    for (const TFolderEntry& entry : ListFolderEntries(aBackupFolder + L"*"))
        if ((entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileEvenReadOnly(aBackupFolder + entry.Name);
    RemoveEmptyFolder(aBackupFolder);
}

// The created-file records that name a file whose announced move aside never
// happened (no backup): that file is still the earlier one and must stay.
std::vector<bool> StillTheEarlierFile(const std::vector<TJournalRecord>& aRecords)
{
    std::vector<bool> earlier(aRecords.size(), false);
    for (size_t i = 0; i < aRecords.size(); ++i) {
        if (aRecords[i].Action != TJournalAction::jaMovedAside || FileExists(aRecords[i].Backup)) continue;
        // Up to the next move aside of the same file: nothing of that entry was made.
        for (size_t j = i + 1; j < aRecords.size(); ++j) {
            if (!EqualIgnoringCase(aRecords[j].Path, aRecords[i].Path)) continue;
            if (aRecords[j].Action == TJournalAction::jaMovedAside) break;
            if (aRecords[j].Action == TJournalAction::jaCreated) earlier[j] = true;
        }
    }
    return earlier;
}

// Undoes aRecords, newest first; the paths that could not be put back.
std::vector<std::wstring> Undo(const std::vector<TJournalRecord>& aRecords)
{
    std::vector<std::wstring> notRestored;
    const std::vector<bool> earlier = StillTheEarlierFile(aRecords);
    for (size_t i = aRecords.size(); i-- > 0;) {
        const TJournalRecord* record = &aRecords[i];
        switch (record->Action) {
        case TJournalAction::jaCreated:
            if (!earlier[i] && FileExists(record->Path) && DeleteFileEvenReadOnly(record->Path) != 0)
                notRestored.push_back(record->Path);
            break;
        case TJournalAction::jaFolderMade:
            // Only when empty: what is in it now was not made by the copy.
            if (FolderExists(record->Path)) RemoveEmptyFolder(record->Path);
            break;
        case TJournalAction::jaMovedAside:
            // Without the backup the move never happened: the file is still in place.
            if (!FileExists(record->Backup)) break;
            if (FileExists(record->Path)) DeleteFileEvenReadOnly(record->Path);
            if (MoveFileNoReplace(record->Backup, record->Path) != 0) notRestored.push_back(record->Path);
            break;
        }
    }
    return notRestored;
}

std::wstring JournalText(const std::wstring& aJournal)
{
    const auto bytes = ReadFileBytes(aJournal);
    if (!bytes) return {};
    std::wstring text(bytes->size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes->data(), text.size() * sizeof(wchar_t));
    return text;
}

// An earlier copy's undo that could not put everything back leaves its backup
// (the earlier files) and its journal: they go aside under the first free
// numbered names ("Backup.1", "rollback.journal.1"), never deleted, so that a
// new copy can start its own.
void KeepUnrestoredBackup(const std::wstring& aStagingFolder)
{
    const std::wstring backup = BackupFolderIn(aStagingFolder);
    const std::wstring folder = backup.substr(0, backup.size() - 1);  // without its backslash
    const std::wstring journal = JournalIn(aStagingFolder);
    for (unsigned n = 1;; ++n) {
        const std::wstring suffix = L"." + std::to_wstring(n);
        if (PathExists(folder + suffix) || PathExists(journal + suffix)) continue;
        if (FolderExists(backup))
            if (const uint32_t error = MoveFileNoReplace(folder, folder + suffix)) throw EOSError(folder, error);
        if (FileExists(journal))
            if (const uint32_t error = MoveFileNoReplace(journal, journal + suffix)) throw EOSError(journal, error);
        LogEvent(L"The earlier files that could not be put back are kept in " + folder + suffix);
        return;
    }
}

}  // namespace

TProductRollback::TProductRollback(const std::wstring& aStagingFolder)
    : fStagingFolder(aStagingFolder), fBackupFolder(BackupFolderIn(aStagingFolder))
{
    if (!RestoreInterruptedInstallation(fStagingFolder).NotRestored.empty()) KeepUnrestoredBackup(fStagingFolder);
    RemoveBackupFolder(fBackupFolder);
    if (const uint32_t error = MakeRealFolder(fBackupFolder)) throw EOSError(fBackupFolder, error);
    const std::wstring journal = JournalIn(fStagingFolder);
    if (IsLink(journal)) DeleteFileAt(journal);  // a link made beforehand is never written through
    if (const uint32_t error = fJournal.Create(journal)) throw EOSError(journal, error);
}

std::vector<std::wstring> TProductRollback::PlanFolder(const std::wstring& aFolder, bool aTrustMadeFolders)
{
    const std::wstring folder = WithTrailingBackslash(aFolder);
    // Below a folder this copy made, only the folders it made are there.
    const auto known = [&](const std::wstring& aPath) { return aTrustMadeFolders && InMadeFolder(aPath); };
    const auto exists = [&](const std::wstring& aPath) {  // aPath without its last backslash
        return IsMadeFolder(aPath + L'\\') || (!known(aPath) && PathExists(aPath));
    };
    if (IsMadeFolder(folder) || (!known(folder) && FolderExists(folder))) return {};
    // The missing folders, outermost first.
    std::vector<std::wstring> missing;
    for (std::wstring path = folder.substr(0, folder.size() - 1); !path.empty() && !exists(path);) {
        missing.insert(missing.begin(), path);
        const size_t parent = path.rfind(L'\\');
        if (parent == std::wstring::npos || parent < 3) break;
        path.resize(parent);
    }
    for (const std::wstring& path : missing) {
        fPlanned.push_back(TJournalRecord{TJournalAction::jaFolderMade, path, {}});
        fMadeFolders.push_back(FoldedText(path + L'\\'));
    }
    return missing;
}

bool TProductRollback::IsMadeFolder(const std::wstring& aFolder) const
{
    const std::wstring folder = FoldedText(aFolder);
    for (const std::wstring& made : fMadeFolders)
        if (made == folder) return true;
    return false;
}

std::wstring TProductRollback::PlanChange(const std::wstring& aReplaced, const std::vector<std::wstring>& aCreated)
{
    std::wstring backup;
    if (!aReplaced.empty()) {
        backup = fBackupFolder + std::to_wstring(++fBackups);
        fPlanned.push_back(TJournalRecord{TJournalAction::jaMovedAside, aReplaced, backup});
    }
    for (const std::wstring& path : aCreated) fPlanned.push_back(TJournalRecord{TJournalAction::jaCreated, path, {}});
    return backup;
}

uint32_t TProductRollback::WritePlanned()
{
    std::vector<TJournalRecord> planned = std::exchange(fPlanned, {});
    if (planned.empty()) return 0;
    std::wstring lines;
    for (const TJournalRecord& record : planned) lines += FormatJournalRecord(record);
    if (const uint32_t error = fJournal.Append(lines.data(), lines.size() * sizeof(wchar_t))) {
        fMadeFolders.resize(fWrittenFolders);  // they will not be made
        return error;
    }
    fWrittenFolders = fMadeFolders.size();
    fRecords.insert(fRecords.end(), planned.begin(), planned.end());
    return 0;
}

uint32_t TProductRollback::MoveAside(const std::wstring& aReplaced, const std::wstring& aBackup)
{
    if (aReplaced.empty() || aBackup.empty()) return ERROR_INVALID_FUNCTION;
    return MoveFileNoReplace(aReplaced, aBackup);
}

bool TProductRollback::InMadeFolder(const std::wstring& aPath) const
{
    const std::wstring path = FoldedText(aPath);
    for (const std::wstring& folder : fMadeFolders)
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) return true;
    return false;
}

std::vector<std::wstring> TProductRollback::Restore()
{
    std::vector<std::wstring> notRestored = Undo(fRecords);
    fRecords.clear();
    if (notRestored.empty()) {
        fJournal.Close();
        DeleteFileAt(JournalIn(fStagingFolder));
        RemoveBackupFolder(fBackupFolder);
    }
    return notRestored;
}

void TProductRollback::Commit()
{
    fJournal.Close();
    DeleteFileAt(JournalIn(fStagingFolder));
    RemoveBackupFolder(fBackupFolder);
    fRecords.clear();
}

TInterruptedInstallation RestoreInterruptedInstallation(const std::wstring& aStagingFolder)
{
    TInterruptedInstallation outcome;
    const std::wstring journal = JournalIn(aStagingFolder);
    if (IsLink(journal) || !FileExists(journal)) return outcome;
    outcome.Found = true;
    outcome.NotRestored = Undo(ParseJournal(JournalText(journal)));
    if (outcome.NotRestored.empty()) {
        DeleteFileAt(journal);
        RemoveBackupFolder(BackupFolderIn(aStagingFolder));
    } else {
        outcome.BackupFolder = BackupFolderIn(aStagingFolder);
    }
    return outcome;
}
