#pragma once
#include "platform/WorkerThread.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the extraction of the archive file aArchive yields: the unpacked sizes its
// headers give, else (headers the project's reader cannot open) the archive file's
// own size, a near count for stored files; 0 when neither is known.
uint64_t ExpectedExtractionBytes(const std::wstring& aArchive);

// The same, read on a thread of its own beside the extraction, which need not
// wait for it: the key derivation of encrypted headers alone takes 0.03 s with
// the processor's SHA instructions and near 0.2 s without.
class TExpectedExtractionBytes {
public:
    explicit TExpectedExtractionBytes(const std::wstring& aArchive);
    // Nothing until they have been read.
    std::optional<uint64_t> Bytes() const;

private:
    std::shared_ptr<uint64_t> fBytes;  // written by the worker before it ends
    TWorkerThread fWorker;
};
