#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/ArchiveEntry.h"
#include "streams/ByteSource.h"
#include "streams/DataSink.h"
#include "streams/WriteBehind.h"
#include "crypto/KeyDerivation.h"
#include "unpack/Unpacker.h"

namespace rar {

// Reads RAR archives of formats 1.5 to 2.9 one entry at a time. Every failure is a
// RarError; memory use does not depend on the sizes the archive declares.
class ArchiveReader {
public:
    // Checks the marker and the main header. The password (UTF-8) is needed for
    // encrypted headers and encrypted entries; it may be empty. A caller that opens
    // the same archive repeatedly can share a key cache to skip the slow derivation.
    ArchiveReader(ByteSource& source, std::string password, KeyCache* sharedKeys = nullptr);

    bool headersEncrypted() const { return headersEncrypted_; }

    // Next file or folder entry; false after the last one. Other blocks are skipped.
    bool nextEntry(ArchiveEntry& entry);

    // Throws the RarError that extract() would give for a method, cipher or volume
    // layout that this reader does not handle, or a missing password.
    void checkSupported(const ArchiveEntry& entry) const;

    // Streams the entry's bytes into sink, decrypting, decompressing and checking the
    // CRC. Throws after the last write when the CRC does not match, so callers must
    // treat what they received as unconfirmed until this returns. In a solid archive the
    // entries that were passed over since the stream began are decoded first, into
    // nothing.
    void extract(const ArchiveEntry& entry, DataSink& sink);

    // The largest piece of an entry handed to a sink at once: memory stays bounded.
    static constexpr std::size_t kChunkSize = WriteBehind::kSliceSize;

private:
    struct Block {
        std::vector<std::uint8_t> header;  // HEAD_SIZE bytes, decrypted
        std::uint64_t dataOffset = 0;
        std::uint64_t dataSize = 0;
    };

    void readMainHeader();
    bool readBlock(Block& block);  // false at the physical end of the archive
    void readExact(std::uint64_t offset, std::uint8_t* out, std::size_t size);
    ArchiveEntry parseFileHeader(const Block& block) const;
    void decode(const ArchiveEntry& entry, DataSink& sink);
    // Stored bytes straight into the write-behind buffers: read, decrypted in place, handed on.
    void copyStored(PackedInput& input, std::uint64_t size);
    // Decodes into nothing the passed-over entries that lie before `before`.
    void decodeSkipped(std::uint64_t before);

    ByteSource& source_;
    std::string password_;
    KeyCache ownKeys_;
    KeyCache& keys_;
    std::uint64_t position_ = 0;
    bool headersEncrypted_ = false;
    bool archiveSolid_ = false;   // the main header's flag, which solid 1.5 archives rely on
    bool compressedSeen_ = false;  // a compressed entry came before the current one
    bool passwordConfirmed_ = false;  // an encrypted header has passed its CRC check
    bool finished_ = false;
    // Checksum and write run behind the reading, decryption and decoding.
    WriteBehind behind_;

    // Decoder state, kept from entry to entry for solid archives.
    std::unique_ptr<Unpacker> unpacker_;
    int unpackerVersion_ = 0;
    std::size_t unpackerDictionary_ = 0;
    bool solidBroken_ = false;                // an entry of the solid stream failed
    std::optional<ArchiveEntry> current_;     // the entry nextEntry() returned last
    bool currentExtracted_ = false;
    std::vector<ArchiveEntry> skippedSolid_;  // passed over since the stream began
    static constexpr std::size_t kMaxSkippedSolid = 256;
};

}  // namespace rar
