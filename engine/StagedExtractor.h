#pragma once
// The extractor in the staging folder runs with the installer's rights (an
// administrator's): from its check on, it is held open without write or
// delete sharing, so no other process can change, replace, rename or delete it
// before or between its runs; the check proves that the held file holds the
// extractor the packer recorded.
#include <string>

class TPayloadStore;

// Holds the file aPath and checks it against the extractor's recorded
// checksum; raises EPayloadDamaged when it does not match (a file swapped in
// before the hold) or another process holds it. A missing file is left to the
// extraction, which then cannot start. A file held before is let go first.
void HoldStagedExtractor(const TPayloadStore& aStore, const std::wstring& aPath);
// Lets the held file go (before it is written again or deleted).
void ReleaseStagedExtractor();
