#pragma once
// What our reader extracts from every entry of an archive in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "format/ArchiveEntry.h"
#include "format/ArchiveReader.h"

namespace rartest {

struct ExtractedEntry {
    rar::ArchiveEntry entry;
    std::vector<std::uint8_t> data;
};

// Reads and extracts every entry with the password; any RarError propagates.
std::vector<ExtractedEntry> extractAll(const std::vector<std::uint8_t>& archive, const std::string& password,
                                       rar::KeyCache* keys = nullptr);
// The entries' contents alone, in the archive's order.
std::vector<std::vector<std::uint8_t>> extractedContents(const std::vector<std::uint8_t>& archive,
                                                         const std::string& password);

}  // namespace rartest
