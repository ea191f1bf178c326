/*
 * Builds test archives through rar::ArchiveWriter and provides tools that find and rewrite blocks
 * inside the resulting bytes. buildArchive gives every entry one fixed time and can seed the
 * writer's random bytes, so one seed always yields the same archive. blockOffsets walks the block
 * headers of a plain archive. encryptedHeaders walks an archive with encrypted headers, decrypting
 * the first cipher block of each header to learn its size. decryptHeader and encryptHeader take
 * the EncryptedHeader values it found, so a test can read a header, change it and write it back at
 * the same offset.
 */
#include "ArchiveBuilder.h"

#include <random>
#include <sstream>
#include <stdexcept>

#include "crypto/AesCbc.h"
#include "crypto/KeyDerivation.h"

namespace rartest {

// Label used in test traces; "?" is returned only for a value outside the three enumerators.
const char* protectionName(Protection p) {
    switch (p) {
    case Protection::None: return "plain";
    case Protection::Data: return "password";
    case Protection::Headers: return "encrypted_headers";
    }
    return "?";
}

std::vector<std::uint8_t> buildArchive(const std::vector<TestEntry>& entries, Protection protection,
                                       const std::string& password, std::optional<unsigned> saltSeed) {
    rar::MemoryOutput out;
    rar::WriterOptions options;
    // A password is passed only for protected archives, so Protection::None ignores it; header
    // encryption is set only for Headers.
    if (protection != Protection::None) options.password = password;
    options.encryptHeaders = protection == Protection::Headers;
    // With a seed, the writer's random bytes come from a seeded mt19937, so one seed reproduces
    // the same salts and archive bytes.
    if (saltSeed)
        options.randomBytes = [gen = std::mt19937(*saltSeed)](std::uint8_t* data, std::size_t size) mutable {
            for (std::size_t i = 0; i < size; ++i) data[i] = std::uint8_t(gen());
        };
    rar::ArchiveWriter writer(out, options);
    // One fixed time for every entry, so extracted files can be checked against a known value.
    const std::time_t mtime = 1700000000;
    for (const auto& e : entries) {
        if (e.directory) {
            writer.addDirectory(e.name, mtime);
        } else {
            rar::MemorySource in(e.data);
            writer.addFile(e.name, in, e.data.size(), mtime);
        }
    }
    writer.finish();
    return out.bytes;
}

std::vector<std::size_t> blockOffsets(const std::vector<std::uint8_t>& a) {
    // Plain archives only: walks HEAD_SIZE and the data sizes.
    std::vector<std::size_t> offsets;
    // Starts after the 7-byte marker; each header holds its flags at bytes 3-4 and its size at
    // bytes 5-6, little-endian.
    std::size_t pos = 7;
    while (pos + 7 <= a.size()) {
        offsets.push_back(pos);
        std::size_t size = a[pos + 5] | a[pos + 6] << 8;
        std::uint16_t flags = std::uint16_t(a[pos + 3] | a[pos + 4] << 8);
        std::uint64_t add = 0;
        // With flag 0x8000 a 32-bit data size at bytes 7-10 is skipped as well; for example, a
        // block at 7 of size 20 with 100 data bytes puts the next block at 127.
        if ((flags & 0x8000) && pos + 11 <= a.size())
            add = std::uint64_t(a[pos + 7]) | std::uint64_t(a[pos + 8]) << 8 | std::uint64_t(a[pos + 9]) << 16 |
                  std::uint64_t(a[pos + 10]) << 24;
        // A size below 7 would not move pos forward far enough, so the walk stops there.
        if (size < 7) break;
        pos += size + add;
    }
    return offsets;
}

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void cryptHeader(std::uint8_t* bytes, std::size_t size, const std::uint8_t* salt, const std::string& password,
                 rar::AesCbc::Direction direction) {
    rar::Salt s;
    std::copy(salt, salt + s.size(), s.begin());
    // Static, so derived keys persist for the whole test run and each salt's key is derived once.
    static rar::KeyCache keys;  // tests call this for many bytes of one archive
    const rar::AesKeyIv k = keys.get(password, s);
    rar::AesCbc(direction, k.key, k.iv).process(bytes, size);
}

}  // namespace

std::vector<EncryptedHeader> encryptedHeaders(const std::vector<std::uint8_t>& a, const std::string& password) {
    std::vector<EncryptedHeader> headers;
    // The main header's size is read from bytes 5-6 of the header that starts at offset 7.
    std::size_t pos = 7 + (a.at(12) | a.at(13) << 8);  // after the marker and the main header
    // 24 bytes is the least a further header needs: the 8 bytes before the cipher, then one
    // 16-byte block.
    while (pos + 24 <= a.size()) {
        EncryptedHeader h;
        h.saltOffset = pos;
        std::uint8_t first[16];
        std::copy(a.begin() + std::ptrdiff_t(pos + 8), a.begin() + std::ptrdiff_t(pos + 24), first);
        // With CBC the first block decrypts on its own, which gives the header size before the
        // padded length is known.
        cryptHeader(first, 16, a.data() + pos, password, rar::AesCbc::Direction::Decrypt);
        h.size = first[5] | first[6] << 8;
        // Rounded up to the 16-byte block: a size of 13 gives 16, and 40 gives 48.
        h.paddedSize = (h.size + 15) / 16 * 16;
        // A wrong password yields a meaningless size, which this check may catch.
        if (h.size < 7 || h.cipherOffset() + h.paddedSize > a.size())
            throw std::runtime_error("not an archive with encrypted headers, or another password");
        auto plain = decryptHeader(a, h, password);
        const std::uint8_t type = plain[2];
        const std::uint16_t flags = std::uint16_t(plain[3] | plain[4] << 8);
        // Header types 0x74 and 0x7A, or flag 0x8000, put a 32-bit data size at bytes 7-10; with
        // flag 0x0100 those two types add high 32 bits from byte 32.
        if (type == 0x74 || type == 0x7A || (flags & 0x8000)) h.dataSize = le32(plain.data() + 7);
        if ((type == 0x74 || type == 0x7A) && (flags & 0x0100)) h.dataSize |= std::uint64_t(le32(plain.data() + 32)) << 32;
        headers.push_back(h);
        // Type 0x7B ends the walk; otherwise the next header starts after this one's padded cipher
        // and its data.
        if (type == 0x7B) break;
        pos = h.cipherOffset() + h.paddedSize + std::size_t(h.dataSize);
    }
    return headers;
}

std::vector<std::uint8_t> decryptHeader(const std::vector<std::uint8_t>& a, const EncryptedHeader& h,
                                        const std::string& password) {
    std::vector<std::uint8_t> plain(a.begin() + std::ptrdiff_t(h.cipherOffset()),
                                    a.begin() + std::ptrdiff_t(h.cipherOffset() + h.paddedSize));
    cryptHeader(plain.data(), plain.size(), a.data() + h.saltOffset, password, rar::AesCbc::Direction::Decrypt);
    return plain;
}

void encryptHeader(std::vector<std::uint8_t>& a, const EncryptedHeader& h, const std::string& password,
                   std::vector<std::uint8_t> plain) {
    // Keeping the padded size keeps every later offset found by encryptedHeaders valid.
    if (plain.size() != h.paddedSize) throw std::invalid_argument("the header must keep its padded size");
    // Encrypts with the header's own salt, so a reader derives the same key when decrypting it.
    cryptHeader(plain.data(), plain.size(), a.data() + h.saltOffset, password, rar::AesCbc::Direction::Encrypt);
    std::copy(plain.begin(), plain.end(), a.begin() + std::ptrdiff_t(h.cipherOffset()));
}

}  // namespace rartest
