#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/ArchiveWriter.h"

namespace rartest {

// An entry for a test archive; names may be anything, including unsafe ones.
struct TestEntry {
    std::string name;
    std::vector<std::uint8_t> data;
    bool directory = false;
};

enum class Protection { None, Data, Headers };  // no password, -p, -hp
const char* protectionName(Protection p);

// saltSeed: salts from a generator of that seed, so that each run writes the same
// bytes; without it, random salts as in real use.
std::vector<std::uint8_t> buildArchive(const std::vector<TestEntry>& entries, Protection protection,
                                       const std::string& password,
                                       std::optional<unsigned> saltSeed = std::nullopt);

// Byte offsets where each block (after the marker) starts in an archive.
std::vector<std::size_t> blockOffsets(const std::vector<std::uint8_t>& archive);

// A block of an archive with encrypted headers: an 8-byte salt, then the header
// AES-encrypted and padded to whole 16-byte blocks, then the block's data.
struct EncryptedHeader {
    std::size_t saltOffset = 0;
    std::size_t size = 0;        // HEAD_SIZE: the bytes that the header CRC covers
    std::size_t paddedSize = 0;  // as stored
    std::uint64_t dataSize = 0;
    std::size_t cipherOffset() const { return saltOffset + 8; }
};

// Walks an archive with encrypted headers (decrypting them with the password) up to
// and including the end block.
std::vector<EncryptedHeader> encryptedHeaders(const std::vector<std::uint8_t>& archive,
                                              const std::string& password);
// The header's decrypted bytes, padding included; and the way back.
std::vector<std::uint8_t> decryptHeader(const std::vector<std::uint8_t>& archive, const EncryptedHeader& header,
                                        const std::string& password);
void encryptHeader(std::vector<std::uint8_t>& archive, const EncryptedHeader& header, const std::string& password,
                   std::vector<std::uint8_t> plain);

inline const std::string kPayloadPassword = "tollak52morvin6074besuka3318onvetralquidsemb";

}  // namespace rartest
