#pragma once
#include "engine/InstallJournal.h"
#include "engine/InterruptedInstallation.h"
#include "platform/FlushedFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The product's copy can be undone: every installed file that it replaces is
// first moved aside into a backup folder under the staging folder (a rename on
// the same volume), and every file and folder that it creates is recorded. A
// journal in the staging folder, each line flushed before its change, lets the
// next start of the installer undo a copy that a killed process or a machine
// switched off left half done.
class TProductRollback {
public:
    // A new backup folder and journal in aStagingFolder (ending with "\"). A
    // journal left there by an interrupted installation is undone first; when
    // that cannot put everything back, its backup and journal are kept under
    // numbered names ("Backup.1", "rollback.journal.1"). Raises EOSError when
    // the backup folder or the journal cannot be made or kept; nothing has
    // been touched then.
    explicit TProductRollback(const std::wstring& aStagingFolder);
    TProductRollback(const TProductRollback&) = delete;
    TProductRollback& operator=(const TProductRollback&) = delete;

    // The changes of a few entries are planned first and journalled in one
    // flushed write before any of them is made: each record is on the disk
    // before its change, and an undo passes over planned changes never made.

    // The missing folders of aFolder and its parents, outermost first, planned
    // as made: to be created, in this order, once WritePlanned has succeeded.
    // aTrustMadeFolders: aFolder is spelled so that a folder below one this
    // copy made is known to be missing unless the copy made it too.
    std::vector<std::wstring> PlanFolder(const std::wstring& aFolder, bool aTrustMadeFolders);
    // Plans aReplaced (when not empty) moved aside, then the files aCreated
    // made; the backup aReplaced is to be moved to (empty when none).
    std::wstring PlanChange(const std::wstring& aReplaced, const std::vector<std::wstring>& aCreated);
    // Journals what was planned since the last write, in one flushed write. 0,
    // or the error writing the journal: then nothing planned may be changed.
    uint32_t WritePlanned();
    // Moves aReplaced into the backup aBackup that PlanChange gave for it. 0, or
    // the platform's error (the file stays where it is, and stays after an undo).
    uint32_t MoveAside(const std::wstring& aReplaced, const std::wstring& aBackup);
    // True when aPath lies below a folder planned as made by this copy: nothing
    // is there but what the copy itself puts there.
    bool InMadeFolder(const std::wstring& aPath) const;

    // Puts the folder back: created files and folders removed, moved-aside files
    // returned (a rename keeps their attributes and times), newest change first.
    // The files that could not be put back; the journal stays while there are any.
    std::vector<std::wstring> Restore();
    // The copy is complete: the journal goes, then the backup.
    void Commit();

private:
    bool IsMadeFolder(const std::wstring& aFolder) const;  // aFolder with its trailing "\\"

    std::wstring fStagingFolder;
    std::wstring fBackupFolder;
    TFlushedFile fJournal;
    std::vector<TJournalRecord> fRecords;  // written
    std::vector<TJournalRecord> fPlanned;  // not written yet
    std::vector<std::wstring> fMadeFolders;  // case folded, with a trailing "\"; written or planned
    size_t fWrittenFolders = 0;              // of fMadeFolders, those whose records are written
    unsigned fBackups = 0;
};

// Undoes what the journal in aStagingFolder (ending with "\") records, if one is
// there, and removes it and the backup when everything was put back.
TInterruptedInstallation RestoreInterruptedInstallation(const std::wstring& aStagingFolder);
