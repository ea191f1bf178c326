#include "engine/ExtractionYield.h"

#include "engine/ProductFacts.h"
#include "engine/UnpackedSize.h"
#include "platform/Files.h"
#include "platform/PumpedWork.h"

#include <optional>

uint64_t ExpectedExtractionBytes(const std::wstring& aArchive)
{
    const std::vector<TFolderEntry> written = ListFolderEntries(aArchive);
    const uint64_t archiveBytes = written.empty() ? 0 : written.front().Size;
    // Encrypted headers take a key derivation (near 0.2 s without the
    // processor's SHA instructions), and a large archive's headers hundreds of
    // reads: longer than the window may go unanswered, so they are read on a thread
    // of their own. Only the installation's steps call this, with every button of
    // the window disabled, so no handler of ours runs meanwhile.
    std::optional<uint64_t> unpacked;
    RunPumpingMessages([&] { unpacked = ArchiveUnpackedBytes(aArchive, Product::PayloadPassword); });
    return unpacked ? *unpacked : archiveBytes;
}
