#include "engine/StagedArchive.h"

#include "engine/PayloadStore.h"
#include "platform/FileRemoval.h"
#include "platform/FileWindows.h"
#include "platform/Files.h"

#include <memory>

namespace {
// One staged archive per process, like the staging folder itself.
TKernelHandle HeldArchive;
std::wstring HeldPath;
}  // namespace

void StageHeldArchive(const TPayloadStore& aStore, const std::wstring& aName, const std::wstring& aPath)
{
    if (StagedArchiveHeld(aPath)) return;
    ReleaseStagedArchive();
    aStore.EnsureResourceFile(aName, aPath);
    // Others (the extractor) may read it, but neither write, rename nor delete it.
    uint32_t error = 0;
    TKernelHandle file = OpenForReading(aPath, FILE_SHARE_READ, error);
    if (!file) return;  // open elsewhere: the installation compares it again before it is unpacked
    HeldArchive = std::move(file);
    HeldPath = aPath;
}

bool StagedArchiveHeld(const std::wstring& aPath)
{
    return HeldArchive && HeldPath == aPath;
}

void ReleaseStagedArchive()
{
    HeldArchive.Reset();
    HeldPath.clear();
}

TArchiveDeletion::TArchiveDeletion(const std::wstring& aPath)
{
    ReleaseStagedArchive();
    uint32_t error = 0;
    auto doomed = std::make_shared<TKernelHandle>(OpenForDeletion(aPath, error));
    if (!*doomed) {
        DeleteFileAt(aPath);
        return;
    }
    // Closing the handle deletes the file; a thread that cannot start closes it here.
    fWorker.Start([doomed](const TWorkerThread::TCancelSignal&) { doomed->Reset(); });
}
