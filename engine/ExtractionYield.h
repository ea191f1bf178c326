#pragma once
#include <cstdint>
#include <string>

// What the extraction of the archive file aArchive yields: the unpacked sizes its
// headers give, else (headers the project's reader cannot open) the archive file's
// own size, a near count for stored files; 0 when neither is known.
uint64_t ExpectedExtractionBytes(const std::wstring& aArchive);
