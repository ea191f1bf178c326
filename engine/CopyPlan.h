#pragma once
// The product's copy decides a few entries of the file list ahead (what each
// replaces, creates, keeps or why it fails), so that their journal records go
// to the disk in one flushed write before any of their changes is made.
#include "engine/MainProductCopy.h"
#include "engine/Manifest.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class TProductRollback;

// What one entry of the file list is to do.
struct TEntryPlan {
    std::wstring Name;    // the entry of the file list
    std::wstring Target;  // the installed file: destination folder + installed name
    std::optional<TFailedEntry> Failure;  // decided before anything is changed
    bool Kept = false;    // an installed copy the manifest keeps: nothing to do
    std::vector<std::wstring> Folders;  // to be made first, outermost first
    std::wstring Replaced, Backup;      // an installed copy moved aside, and where to
    std::wstring Source, Landed;        // the unpacked file, and where it arrives under its archive name
    bool Move = false;                  // moved (named once in the list), else copied
    bool Changes() const { return !Failure && !Kept; }
};

class TCopyPlanner {
public:
    TCopyPlanner(const std::vector<std::wstring>& aList, std::wstring aInstallFolder, std::wstring aUnpacked,
                 TProductRollback& aRollback);
    // True when the entry names a file that an entry planned since the last
    // BatchDone names too: its checks must wait for those changes.
    bool Conflicts(const std::wstring& aName, const TManifestEntry& aEntry) const;
    // Looks at the folders as they are (and as the planned changes will leave
    // them) and plans the entry's changes in aRollback's journal.
    TEntryPlan Plan(const std::wstring& aName, const TManifestEntry& aEntry);
    // The planned changes have been made (or given up).
    void BatchDone() { fBatch.clear(); }

private:
    TEntryPlan Decide(const std::wstring& aName, const TManifestEntry& aEntry);
    bool Present(const std::wstring& aPath) const;
    void Touch(const std::wstring& aPath);

    std::unordered_map<std::wstring, int> fNameCount;  // folded names of the list
    std::wstring fInstallFolder, fUnpacked;
    TProductRollback& fRollback;
    std::set<std::wstring> fTouched;  // folded paths any planned entry names
    std::set<std::wstring> fBatch;    // those of the entries planned since the last BatchDone
    bool fPlainNames = true;          // every planned entry's names spell each file one way only
};

// Makes the changes of aPlan, its journal records written already; the entry's
// failure, or nothing when it was installed or kept.
std::optional<TFailedEntry> CarryOut(const TEntryPlan& aPlan, TProductRollback& aRollback);
