#pragma once
#include "engine/InstallJournal.h"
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
    // journal left there by an interrupted installation is undone first.
    // Raises EOSError when the backup folder or the journal cannot be made;
    // nothing has been touched then.
    explicit TProductRollback(const std::wstring& aStagingFolder);
    TProductRollback(const TProductRollback&) = delete;
    TProductRollback& operator=(const TProductRollback&) = delete;

    // Creates aFolder and its missing parents, recording each one it makes.
    void PrepareFolder(const std::wstring& aFolder);
    // Journals, in one flushed write, what one entry of the copy is about to
    // change: aReplaced (when not empty) moved aside, then the files aCreated
    // made. 0, or the error writing the journal: then nothing may be changed.
    uint32_t Announce(const std::wstring& aReplaced, const std::vector<std::wstring>& aCreated);
    // Moves the file announced as replaced into the backup folder. 0, or the
    // platform's error (the file stays where it is, and stays after an undo).
    uint32_t MoveAside();

    // Puts the folder back: created files and folders removed, moved-aside files
    // returned (a rename keeps their attributes and times), newest change first.
    // The files that could not be put back; the journal stays while there are any.
    std::vector<std::wstring> Restore();
    // The copy is complete: the journal goes, then the backup.
    void Commit();

private:
    uint32_t Record(const std::vector<TJournalRecord>& aRecords);

    std::wstring fStagingFolder;
    std::wstring fBackupFolder;
    TFlushedFile fJournal;
    std::vector<TJournalRecord> fRecords;
    unsigned fBackups = 0;
    std::wstring fAnnouncedReplaced, fAnnouncedBackup;
};

// What the start of the installer found of an interrupted installation.
struct TInterruptedInstallation {
    bool Found = false;                   // a journal was there and has been undone
    std::vector<std::wstring> NotRestored;  // files that could not be put back
};

// Undoes what the journal in aStagingFolder (ending with "\") records, if one is
// there, and removes it and the backup when everything was put back.
TInterruptedInstallation RestoreInterruptedInstallation(const std::wstring& aStagingFolder);
