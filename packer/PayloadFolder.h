#pragma once
// The payload folder the packer reads: one file per payload resource, named
// "<resource name>.<language>", e.g. "HARVEX.1049", "UNRAR.2115".
#include "PeResources.h"

#include <filesystem>
#include <vector>

// The RCDATA entries for every payload resource of the product, each taken from
// its file in aFolder. A missing or unreadable file raises EPackError naming it.
std::vector<TResourceEntry> ReadPayloadFolder(const std::filesystem::path& aFolder);
