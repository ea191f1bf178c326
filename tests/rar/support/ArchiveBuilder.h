#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveWriter.h"

namespace rartest {

// An entry for a test archive; names may be anything, including unsafe ones.
struct TestEntry {
    std::string name;
    std::vector<std::uint8_t> data;
    bool directory = false;
};

enum class Protection { None, Data, Headers };  // no password, -p, -hp
const char* protectionName(Protection p);

std::vector<std::uint8_t> buildArchive(const std::vector<TestEntry>& entries, Protection protection,
                                       const std::string& password);

// Byte offsets where each block (after the marker) starts in an archive.
std::vector<std::size_t> blockOffsets(const std::vector<std::uint8_t>& archive);

inline const std::string kPayloadPassword = "tollak52morvin6074besuka3318onvetralquidsemb";

}  // namespace rartest
