#include "engine/StagedExtractor.h"

#include "engine/PayloadStore.h"
#include "engine/ProductFacts.h"
#include "platform/FileWindows.h"

namespace {
// One staged extractor per process, like the staging folder itself.
TKernelHandle HeldExtractor;
}  // namespace

void HoldStagedExtractor(const TPayloadStore& aStore, const std::wstring& aPath)
{
    ReleaseStagedExtractor();
    // Others may read and run it, but neither write, rename nor delete it.
    uint32_t error = 0;
    TKernelHandle file = OpenForReading(aPath, FILE_SHARE_READ, error);
    if (!file) {
        // Gone (an antivirus program took it): the extraction cannot start, and says so.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
        throw EPayloadDamaged(Product::PayloadExtractor);  // held by another process
    }
    if (!aStore.FileHoldsPayload(file.Get(), Product::PayloadExtractor))
        throw EPayloadDamaged(Product::PayloadExtractor);
    HeldExtractor = std::move(file);
}

void ReleaseStagedExtractor()
{
    HeldExtractor.Reset();
}
