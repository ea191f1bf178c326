#include "engine/ExtractionYield.h"

#include "engine/ProductFacts.h"
#include "engine/UnpackedSize.h"
#include "platform/Files.h"
#include "platform/PumpedWork.h"

#include <windows.h>

#include <optional>

namespace {

uint64_t ReadExpectedBytes(const std::wstring& aArchive)
{
    const std::vector<TFolderEntry> written = ListFolderEntries(aArchive);
    const uint64_t archiveBytes = written.empty() ? 0 : written.front().Size;
    const std::optional<uint64_t> unpacked = ArchiveUnpackedBytes(aArchive, Product::PayloadPassword);
    return unpacked ? *unpacked : archiveBytes;
}

}  // namespace

uint64_t ExpectedExtractionBytes(const std::wstring& aArchive)
{
    // Encrypted headers take a key derivation (near 0.2 s without the
    // processor's SHA instructions), and a large archive's headers hundreds of
    // reads: longer than the window may go unanswered, so they are read on a thread
    // of their own. Only the installation's steps call this, with every button of
    // the window disabled, so no handler of ours runs meanwhile.
    uint64_t bytes = 0;
    RunPumpingMessages([&] { bytes = ReadExpectedBytes(aArchive); });
    return bytes;
}

TExpectedExtractionBytes::TExpectedExtractionBytes(const std::wstring& aArchive) : fBytes(std::make_shared<uint64_t>(0))
{
    std::shared_ptr<uint64_t> bytes = fBytes;
    if (!fWorker.Start([bytes, aArchive](const TWorkerThread::TCancelSignal&) { *bytes = ReadExpectedBytes(aArchive); }))
        *fBytes = ReadExpectedBytes(aArchive);
}

std::optional<uint64_t> TExpectedExtractionBytes::Bytes() const
{
    // The thread's end orders its write before this read.
    if (fWorker.Handle() != nullptr && WaitForSingleObject(fWorker.Handle(), 0) != WAIT_OBJECT_0) return std::nullopt;
    return *fBytes;
}
