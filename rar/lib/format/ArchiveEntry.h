#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "crypto/KeyDerivation.h"

namespace rar {

// One file or folder record of an archive, as read from its file header.
struct ArchiveEntry {
    std::string name;  // UTF-8, '/'-separated, not yet checked for safety
    bool directory = false;
    std::uint64_t packedSize = 0;
    std::uint64_t unpackedSize = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t dosTime = 0;
    std::uint32_t attributes = 0;
    std::uint8_t hostOs = 0;
    std::uint8_t version = 0;  // format version needed to extract, e.g. 29
    std::uint8_t method = 0;
    std::uint16_t flags = 0;
    bool encrypted = false;
    std::optional<Salt> salt;
    std::uint64_t dataOffset = 0;
};

}  // namespace rar
