#include "engine/ExtractionYield.h"

#include "engine/ProductFacts.h"
#include "engine/UnpackedSize.h"
#include "platform/Files.h"

uint64_t ExpectedExtractionBytes(const std::wstring& aArchive)
{
    if (const auto unpacked = ArchiveUnpackedBytes(aArchive, Product::PayloadPassword)) return *unpacked;
    const std::vector<TFolderEntry> written = ListFolderEntries(aArchive);
    return written.empty() ? 0 : written.front().Size;
}
