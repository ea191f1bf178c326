#pragma once
// The product archive in the staging folder, held open from its write on
// without write or delete sharing: no other process can change, replace,
// rename or delete it while it is held, so the installation that unpacks it
// need not read it again to prove that it still holds the payload's bytes.
#include "platform/WorkerThread.h"

#include <string>

class TPayloadStore;

// Makes the file aPath hold the payload aName (as EnsureResourceFile does) and
// holds it. An archive already held at aPath is left as it is: nothing can have
// changed it. Where the hold cannot be taken (another process has the file
// open), the archive is written but not held.
void StageHeldArchive(const TPayloadStore& aStore, const std::wstring& aName, const std::wstring& aPath);
// True when the file aPath is held since it was written.
bool StagedArchiveHeld(const std::wstring& aPath);
// Lets the held archive go (before it is deleted or written again).
void ReleaseStagedArchive();

// Deletes the archive aPath, letting its hold go first, beside the work that
// follows: a file of hundreds of megabytes takes a tenth of a second to go.
// It is marked for deletion at once, so it goes however the program ends; the
// deletion is waited for when the object goes. Where it cannot be marked, it
// is deleted at once.
class TArchiveDeletion {
public:
    explicit TArchiveDeletion(const std::wstring& aPath);
    TArchiveDeletion(const TArchiveDeletion&) = delete;
    TArchiveDeletion& operator=(const TArchiveDeletion&) = delete;

private:
    TWorkerThread fWorker;  // its end waits for the deletion
};
