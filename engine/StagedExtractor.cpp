#include "engine/StagedExtractor.h"

#include "engine/PayloadStore.h"
#include "engine/ProductFacts.h"
#include "platform/OwnedHandle.h"

namespace {
// One staged extractor per process, like the staging folder itself.
TKernelHandle HeldExtractor;
}  // namespace

void HoldStagedExtractor(const TPayloadStore& aStore, const std::wstring& aPath)
{
    ReleaseStagedExtractor();
    // Others may read and run it, but neither write, rename nor delete it.
    TKernelHandle file(CreateFileW(aPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        file.Release();
        // Gone (an antivirus program took it): the extraction cannot start, and says so.
        const DWORD error = GetLastError();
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
