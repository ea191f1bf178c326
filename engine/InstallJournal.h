#pragma once
#include <string>
#include <vector>

// The rollback journal of the product's copy: one line per change, written
// (and flushed) before the change is made, so that a killed process or a
// machine switched off leaves enough to put the earlier installation back.

enum class TJournalAction : char {
    jaMovedAside = 'M',    // an installed file moved into the backup folder
    jaCreated = 'C',       // a file the copy creates
    jaFolderMade = 'D',    // a folder the copy creates
};

struct TJournalRecord {
    TJournalAction Action = TJournalAction::jaCreated;
    std::wstring Path;    // the installed file or folder
    std::wstring Backup;  // where a moved-aside file waits (jaMovedAside only)
    bool operator==(const TJournalRecord& aOther) const
    {
        return Action == aOther.Action && Path == aOther.Path && Backup == aOther.Backup;
    }
};

// One line, ending with "\n"; "|" (which no path can hold) separates the fields.
std::wstring FormatJournalRecord(const TJournalRecord& aRecord);

// The records of a journal text in their order. A last line without its "\n"
// was cut off while it was written, before its change was made, and is left
// out, as are lines that are not records.
std::vector<TJournalRecord> ParseJournal(const std::wstring& aText);
