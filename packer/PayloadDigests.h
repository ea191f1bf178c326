#pragma once
// The payload's checksums: the packer records the SHA-256 of every payload
// resource in a resource of its own, which the installer checks before it
// writes any payload out. Identical variants (the same tool under both
// languages) are then stored once.
#include "PeResources.h"

#include <vector>

// Sets the Digest of each entry and appends the checksum resource to aPayload.
void RecordPayloadDigests(std::vector<TResourceEntry>& aPayload);
