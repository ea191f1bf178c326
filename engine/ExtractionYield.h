#pragma once
#include <cstdint>
#include <string>

class TPayloadStore;

// What the extraction of the payload aPayload, written out as the archive file
// aArchive, yields: the unpacked sizes its headers give, else (headers the
// project's reader cannot open) the archive file's own size, a near count for
// stored files; 0 when neither is known.
uint64_t ExpectedExtractionBytes(const TPayloadStore& aStore, const std::wstring& aPayload,
                                 const std::wstring& aArchive);
