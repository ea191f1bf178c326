#include "engine/ExtractionYield.h"

#include "engine/PayloadStore.h"
#include "engine/ProductFacts.h"
#include "engine/UnpackedSize.h"
#include "platform/Files.h"

uint64_t ExpectedExtractionBytes(const TPayloadStore& aStore, const std::wstring& aPayload,
                                 const std::wstring& aArchive)
{
    if (const auto payload = aStore.Find(aPayload))
        if (const auto unpacked = ArchiveUnpackedBytes(payload->Data, payload->Size, Product::PayloadPassword))
            return *unpacked;
    const std::vector<TFolderEntry> written = ListFolderEntries(aArchive);
    return written.empty() ? 0 : written.front().Size;
}
