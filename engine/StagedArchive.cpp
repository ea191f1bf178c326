#include "engine/StagedArchive.h"

#include "engine/PayloadStore.h"
#include "platform/FileWindows.h"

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
