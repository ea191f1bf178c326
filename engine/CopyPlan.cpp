#include "engine/CopyPlan.h"

#include "engine/PathSafety.h"
#include "engine/Rollback.h"
#include "engine/TextCase.h"
#include "platform/Files.h"
#include "platform/FolderLinks.h"

#include <windows.h>

namespace {

// The first of the entry's names that would lead out of its folder, with why.
std::optional<std::wstring> UnsafeEntry(const std::wstring& aName, const TManifestEntry& aEntry)
{
    for (const std::wstring* part : {&aName, &aEntry.InstallPath, &aEntry.FName})
        if (auto reason = UnsafePathReason(*part)) return *part + L": " + *reason;
    return std::nullopt;
}

// A name that no other spelling reaches, as far as the copy's own comparison
// (letter case folded) can tell: letters that FoldCase folds as the platform
// does, single backslashes, no part ending with a dot or blank (the platform
// drops those) and no "~" (a short name may stand for a long one).
bool SpelledOneWay(const std::wstring& aRelative)
{
    wchar_t previous = L'\\';
    for (const wchar_t c : aRelative) {
        const bool plain = (c >= 0x20 && c < 0x7F) || (c >= 0x0400 && c <= 0x045F) || c == 0x0490 || c == 0x0491;
        if (!plain || c == L'/' || c == L'~') return false;
        if (c == L'\\' && (previous == L'\\' || previous == L'.' || previous == L' ')) return false;
        previous = c;
    }
    return previous != L'.' && previous != L' ';
}

}  // namespace

TCopyPlanner::TCopyPlanner(const std::vector<std::wstring>& aList, std::wstring aInstallFolder, std::wstring aUnpacked,
                           TProductRollback& aRollback)
    : fInstallFolder(std::move(aInstallFolder)), fUnpacked(std::move(aUnpacked)), fRollback(aRollback)
{
    for (const std::wstring& name : aList) ++fNameCount[FoldedText(name)];
}

bool TCopyPlanner::Conflicts(const std::wstring& aName, const TManifestEntry& aEntry) const
{
    // Names spelled another way could name a file of the batch unseen: one entry at a time then.
    if (!fPlainNames || !SpelledOneWay(aEntry.InstallPath) || !SpelledOneWay(aName) || !SpelledOneWay(aEntry.FName))
        return !fBatch.empty();
    const std::wstring folder = fInstallFolder + aEntry.InstallPath;
    for (const std::wstring& path : {fUnpacked + aName, folder + aName, folder + aEntry.FName})
        if (fBatch.count(FoldedText(path)) != 0) return true;
    return false;
}

void TCopyPlanner::Touch(const std::wstring& aPath)
{
    fTouched.insert(FoldedText(aPath));
    fBatch.insert(FoldedText(aPath));
}

// A folder the copy made holds only what the copy put there: a name no
// planned entry gives is not there, and needs no look (a look for a missing
// name is the costly kind).
bool TCopyPlanner::Present(const std::wstring& aPath) const
{
    if (fPlainNames && fTouched.count(FoldedText(aPath)) == 0 && fRollback.InMadeFolder(aPath)) return false;
    return FileExists(aPath);
}

TEntryPlan TCopyPlanner::Plan(const std::wstring& aName, const TManifestEntry& aEntry)
{
    TEntryPlan plan = Decide(aName, aEntry);
    // Looked at before its own names count as touched: they may be missing.
    if (!plan.Source.empty())  // names that lead out of the install folder are never used
        for (const std::wstring* path : {&plan.Source, &plan.Landed, &plan.Target}) Touch(*path);
    if (!fPlainNames) fBatch.insert(L"");  // the next entry waits for this one's changes
    return plan;
}

TEntryPlan TCopyPlanner::Decide(const std::wstring& aName, const TManifestEntry& aEntry)
{
    const std::wstring folder = fInstallFolder + aEntry.InstallPath;
    TEntryPlan plan;
    plan.Name = aName;
    plan.Target = folder + aEntry.FName;
    const auto failure = [&](TCopyFailure aReason, uint32_t aError) {
        plan.Failure = TFailedEntry{aName, plan.Target, aReason, aError, {}};
        return plan;
    };
    if (auto reason = UnsafeEntry(aName, aEntry)) {
        // There is no such file to name.
        plan.Failure = TFailedEntry{aName, {}, TCopyFailure::cfUnsafePath, 0, *reason};
        return plan;
    }
    if (!SpelledOneWay(aEntry.InstallPath) || !SpelledOneWay(aName) || !SpelledOneWay(aEntry.FName))
        fPlainNames = false;
    plan.Source = fUnpacked + aName;
    plan.Landed = folder + aName;

    const bool installed = Present(plan.Target);
    if (aEntry.ReadOnly && installed) {
        plan.Kept = true;
        return plan;
    }
    if (!FileExists(plan.Source)) return failure(TCopyFailure::cfNotExtracted, ERROR_FILE_NOT_FOUND);
    const bool renamed = aName != aEntry.FName;
    if (renamed && Present(plan.Landed)) return failure(TCopyFailure::cfCopy, ERROR_FILE_EXISTS);
    const bool replaces = !aEntry.ReadOnly && installed;
    // A read-only file is one the user or an administrator meant to stay.
    if (replaces && IsReadOnlyFile(plan.Target)) return failure(TCopyFailure::cfNotDeletable, ERROR_ACCESS_DENIED);

    plan.Folders = fRollback.PlanFolder(folder, fPlainNames);
    std::vector<std::wstring> created{plan.Landed};
    if (renamed) created.push_back(plan.Target);
    if (replaces) plan.Replaced = plan.Target;
    plan.Backup = fRollback.PlanChange(plan.Replaced, created);
    plan.Move = fNameCount[FoldedText(aName)] == 1;
    return plan;
}

std::optional<TFailedEntry> CarryOut(const TEntryPlan& aPlan, TProductRollback& aRollback)
{
    if (aPlan.Failure) return aPlan.Failure;
    if (aPlan.Kept) return std::nullopt;
    const auto failure = [&](TCopyFailure aReason, uint32_t aError) {
        return TFailedEntry{aPlan.Name, aPlan.Target, aReason, aError, {}};
    };
    for (const std::wstring& folder : aPlan.Folders) CreateFolderTree(folder);
    if (!aPlan.Replaced.empty())
        if (const uint32_t error = aRollback.MoveAside(aPlan.Replaced, aPlan.Backup))
            return failure(TCopyFailure::cfNotDeletable, error);
    const uint32_t error =
        aPlan.Move ? MoveFileNoReplace(aPlan.Source, aPlan.Landed) : CopyFileNoReplace(aPlan.Source, aPlan.Landed);
    if (error != 0) return failure(TCopyFailure::cfCopy, error);
    if (aPlan.Landed != aPlan.Target)
        if (const uint32_t renameError = MoveFileNoReplace(aPlan.Landed, aPlan.Target))
            return failure(TCopyFailure::cfRename, renameError);
    return std::nullopt;
}
