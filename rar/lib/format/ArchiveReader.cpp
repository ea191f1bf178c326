/*
 * Reads RAR 1.5 to 2.9 archives as a chain of blocks that starts at the offset findArchiveStart
 * returns. The constructor checks the marker and main header and sets position_ just past them.
 * nextEntry walks blocks with readBlock, which decrypts headers with AES when the main header asks
 * for it and checks each header's CRC, and returns file headers parsed by parseFileHeader. extract
 * checks support, catches up on skipped solid entries, then decode streams the entry's packed
 * range through optional decryption and the unpacker into the WriteBehind and a CheckedSink. The
 * unpacker, the skipped-entry list and solidBroken_ persist from entry to entry, so that solid
 * streams decode in order.
 */
#include "format/ArchiveReader.h"

#include <algorithm>
#include <cstring>

#include "crypto/AesCbc.h"
#include "format/ArchiveFormat.h"
#include "format/ArchiveStart.h"
#include "streams/CheckedSink.h"
#include "streams/Crc32.h"
#include "format/PackedSource.h"
#include "format/NameEncoding.h"
#include "format/OldCipherInput.h"
#include "streams/RarError.h"

namespace rar {
namespace {

using namespace format;

std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The stored HEAD_CRC is the low 16 bits of a CRC-32 over the bytes after the 2-byte CRC field, up
// to coveredSize; a 13-byte main header, for example, is covered by bytes 2 to 12.
bool headerCrcMatches(const std::vector<std::uint8_t>& h, std::size_t coveredSize) {
    return (Crc32::of(h.data() + 2, coveredSize - 2) & 0xFFFF) == le16(h.data());
}

[[noreturn]] void damaged(const std::string& what) {
    throw RarError(ErrorKind::Damaged, "damaged archive: " + what);
}

}  // namespace

// keys_ binds either to the caller's cache or to ownKeys_, which is declared first and so already
// exists. Since readMainHeader runs here, a reader is only ever built over an archive whose main
// header has been read.
ArchiveReader::ArchiveReader(ByteSource& source, std::string password, KeyCache* sharedKeys)
    : source_(source), password_(std::move(password)), keys_(sharedKeys ? *sharedKeys : ownKeys_) {
    readMainHeader();
}

void ArchiveReader::readExact(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    if (source_.readAt(offset, out, size) != size)
        throw RarError(ErrorKind::Truncated, "unexpected end of archive");
}

void ArchiveReader::readMainHeader() {
    const std::uint64_t start = findArchiveStart(source_);
    std::uint8_t marker[8] = {};
    // Up to 8 bytes are read; a short file gives a smaller `got`, and each comparison below checks
    // its own length first.
    std::size_t got = source_.readAt(start, marker, sizeof marker);
    // The RAR 5.0 marker shares its first six bytes with kMarker, so it has to be tested first for
    // the specific error to be given.
    if (got >= 8 && std::memcmp(marker, kMarkerRar5, 8) == 0)
        throw RarError(ErrorKind::UnsupportedFormat, "RAR 5.0 archives are not supported");
    if (got >= 4 && std::memcmp(marker, kMarkerRar14, 4) == 0)
        throw RarError(ErrorKind::UnsupportedFormat, "RAR 1.4 archives are not supported");
    if (got < 7 || std::memcmp(marker, kMarker, 7) != 0)
        throw RarError(ErrorKind::NotRarArchive, "not a RAR archive");

    // Base header: HEAD_CRC (2 bytes), type (1), flags (2), HEAD_SIZE (2).
    std::uint8_t base[kBaseHeaderSize];
    readExact(start + 7, base, sizeof base);
    std::uint16_t flags = le16(base + 3);
    std::uint16_t size = le16(base + 5);
    if (base[2] != kMainHeader || size < kMainHeaderSize) damaged("bad main header");
    std::vector<std::uint8_t> header(size);
    // The whole header is read again from the same offset, because the CRC covers the base bytes
    // too.
    readExact(start + 7, header.data(), size);
    // Old archives keep a comment inside the main header that its CRC does not cover.
    if (!headerCrcMatches(header, size) && !headerCrcMatches(header, kMainHeaderSize))
        damaged("main header CRC mismatch");
    headersEncrypted_ = (flags & kMainHeadersEncrypted) != 0;
    archiveSolid_ = (flags & kMainSolid) != 0;
    // ADD_SIZE sits at offset 7; kMainHeaderSize of 13 guarantees those four bytes lie inside the
    // header.
    position_ = start + 7 + std::uint64_t(size) + ((flags & kHasAddSize) ? le32(header.data() + 7) : 0);
    if (headersEncrypted_ && password_.empty())
        throw RarError(ErrorKind::MissingPassword, "the archive's headers are encrypted: a password is needed");
}

bool ArchiveReader::readBlock(Block& block) {
    // When position_ is exactly the end of the source, no blocks are left.
    if (position_ == source_.size()) {
        // Archives of RAR 1.5 and 2.x may end without an end block; those with encrypted
        // headers come from later versions, which always write one.
        if (headersEncrypted_) throw RarError(ErrorKind::Truncated, "unexpected end of archive");
        return false;
    }
    std::uint64_t pos = position_;
    std::uint8_t first[16];
    std::size_t headSize;
    // An encrypted header is a salt followed by the header padded to 16-byte AES-CBC blocks, keyed
    // from the password and that salt.
    if (headersEncrypted_) {
        Salt salt;
        readExact(pos, salt.data(), salt.size());
        pos += salt.size();
        const AesKeyIv& k = keys_.get(password_, salt);
        AesCbc aes(AesCbc::Direction::Decrypt, k.key, k.iv);
        readExact(pos, first, 16);
        aes.process(first, 16);
        // HEAD_SIZE is taken from bytes 5 and 6 of the first decrypted block.
        headSize = le16(first + 5);
        // Rounds up to whole blocks: a headSize of 45 gives 48.
        std::size_t padded = (headSize + 15) / 16 * 16;
        // Until one header has decrypted correctly, nonsense sizes mean a wrong key.
        bool implausible = headSize < kBaseHeaderSize || padded > source_.size() - std::min(pos, source_.size());
        if (implausible && !passwordConfirmed_)
            throw RarError(ErrorKind::WrongPassword, "wrong password or damaged headers");
        // Once a password has been confirmed, a size this small means damage, not a wrong key.
        if (headSize < kBaseHeaderSize) damaged("header size too small");
        block.header.assign(padded, 0);
        std::memcpy(block.header.data(), first, 16);
        readExact(pos + 16, block.header.data() + 16, padded - 16);
        aes.process(block.header.data() + 16, padded - 16);
        // The padding is dropped, so the header holds exactly HEAD_SIZE bytes.
        block.header.resize(headSize);
        pos += padded;
    } else {
        readExact(pos, first, kBaseHeaderSize);
        headSize = le16(first + 5);
        if (headSize < kBaseHeaderSize) damaged("header size too small");
        block.header.resize(headSize);
        readExact(pos, block.header.data(), headSize);
        pos += headSize;
    }
    const std::uint8_t* h = block.header.data();
    std::uint8_t type = h[2];
    std::uint16_t flags = le16(h + 3);
    bool crcOk = headerCrcMatches(block.header, headSize);
    // On a mismatch, a file header with the comment flag is retried with the CRC ending at its
    // name: 32 fixed bytes, plus 8 when large, plus NAME_SIZE from offset 26.
    if (!crcOk && type == kFileHeader && (flags & kFileComment) && headSize >= kFileHeaderFixedSize) {
        // Old file comments sit after the name, outside the header CRC.
        std::size_t nameEnd = kFileHeaderFixedSize + ((flags & kFileLarge) ? 8 : 0) + le16(h + 26);
        crcOk = nameEnd <= headSize && headerCrcMatches(block.header, nameEnd);
    }
    if (!crcOk) {
        if (headersEncrypted_ && !passwordConfirmed_)
            throw RarError(ErrorKind::WrongPassword, "wrong password or damaged headers");
        damaged("header CRC mismatch");
    }
    // The first encrypted header that passes its CRC confirms the password; later failures count
    // as damage.
    if (headersEncrypted_) passwordConfirmed_ = true;

    // Checked after the CRC, so that a wrong key is reported as such.
    bool fileLike = type == kFileHeader || type == kServiceHeader;
    if (fileLike && headSize < kFileHeaderFixedSize) damaged("file header too small");
    if (!fileLike && (flags & kHasAddSize) && headSize < kBaseHeaderSize + 4)
        damaged("block header too small");

    std::uint64_t dataSize = 0;
    if (fileLike) {
        // PACK_SIZE sits at offset 7, with its high half at offset 32 in large headers.
        dataSize = le32(h + 7);
        if (flags & kFileLarge) {
            if (headSize < kFileHeaderFixedSize + 8) damaged("file header too small");
            dataSize |= std::uint64_t(le32(h + 32)) << 32;
        }
    } else if (flags & kHasAddSize) {
        dataSize = le32(h + 7);
    }
    // The data must fit in the rest of the source: with pos 100, a source of 150 bytes and a
    // dataSize of 60, this throws Truncated.
    if (dataSize > source_.size() - std::min(pos, source_.size()))
        throw RarError(ErrorKind::Truncated, "unexpected end of archive");
    block.dataOffset = pos;
    block.dataSize = dataSize;
    // The next block starts right after this block's data.
    position_ = pos + dataSize;
    return true;
}

// Relies on readBlock having checked that the header holds the 32 fixed bytes, plus 8 more when
// kFileLarge is set.
ArchiveEntry ArchiveReader::parseFileHeader(const Block& block) const {
    const std::uint8_t* h = block.header.data();
    const std::size_t size = block.header.size();
    ArchiveEntry e;
    e.flags = le16(h + 3);
    e.packedSize = block.dataSize;
    // Fixed offsets: UNP_SIZE 11, HOST_OS 15, FILE_CRC 16, FTIME 20, UNP_VER 24, METHOD 25,
    // NAME_SIZE 26, ATTR 28; the high half of UNP_SIZE sits at 36.
    e.unpackedSize = le32(h + 11);
    e.hostOs = h[15];
    e.crc32 = le32(h + 16);
    e.dosTime = le32(h + 20);
    e.version = h[24];
    e.method = h[25];
    std::size_t nameSize = le16(h + 26);
    e.attributes = le32(h + 28);
    std::size_t pos = kFileHeaderFixedSize;
    if (e.flags & kFileLarge) {
        e.unpackedSize |= std::uint64_t(le32(h + 36)) << 32;
        pos += 8;
    }
    if (pos + nameSize > size) damaged("file name runs past its header");
    std::string_view field(reinterpret_cast<const char*>(h + pos), nameSize);
    e.name = decodeFileName(field, (e.flags & kFileUnicodeName) != 0);
    // Backslash separators become '/', the form the entry name uses.
    std::replace(e.name.begin(), e.name.end(), '\\', '/');
    pos += nameSize;
    if (e.flags & kFileSalt) {
        // The salt is the eight bytes right after the name.
        if (pos + 8 > size) damaged("salt runs past its header");
        Salt salt;
        std::memcpy(salt.data(), h + pos, 8);
        e.salt = salt;
    }
    // A folder is marked by all three dictionary bits being set.
    e.directory = (e.flags & kFileDictionaryMask) == kFileDirectory;
    e.encrypted = (e.flags & kFileEncrypted) != 0;
    e.dataOffset = block.dataOffset;
    return e;
}

void ArchiveReader::checkSupported(const ArchiveEntry& e) const {
    // Checks run in this order: split volumes, encryption older than AES that has no old cipher,
    // then (for files only) the method and its version, and last a missing password.
    if (e.flags & (kFileSplitBefore | kFileSplitAfter))
        throw RarError(ErrorKind::UnsupportedVolume, "entries split over volumes are not supported");
    if (e.encrypted && e.version < kVersionAes && !usesOldCipher(e.version))
        throw RarError(ErrorKind::UnsupportedEncryption,
                       "unsupported encryption (unpack version " + std::to_string(e.version) + ")");
    if (e.directory) return;
    if (e.method != kMethodStore && (e.method > kMethodBest || !canUnpack(e.version)))
        throw RarError(ErrorKind::UnsupportedMethod, "unsupported compression method");
    if (e.encrypted && password_.empty())
        throw RarError(ErrorKind::MissingPassword, "the entry is encrypted: a password is needed");
}

bool ArchiveReader::nextEntry(ArchiveEntry& entry) {
    // An entry the caller did not extract may still be needed to decode the solid
    // entries after it.
    if (current_ && !currentExtracted_ && !current_->directory && current_->method != kMethodStore) {
        skippedSolid_.push_back(*current_);
        // Memory stays bounded however many entries are passed over: past a limit they
        // are decoded now. A failure there only breaks the solid entries after them.
        if (skippedSolid_.size() >= kMaxSkippedSolid) decodeSkipped(~std::uint64_t(0));
    }
    current_.reset();
    Block block;
    // Blocks other than file headers, such as service headers and old comments, are passed over.
    while (!finished_) {
        if (!readBlock(block)) {
            finished_ = true;
            break;
        }
        std::uint8_t type = block.header[2];
        if (type == kEndOfArchive) {
            finished_ = true;
            break;
        }
        if (type == kFileHeader) {
            entry = parseFileHeader(block);
            bool compressed = !entry.directory && entry.method != kMethodStore;
            // Below version 20 the entry's solid flag is rebuilt from the main header's flag and
            // from whether a compressed entry came before. For example, the second compressed
            // entry of a solid archive gets kFileSolid.
            if (compressed && entry.version < 20) {
                // Before format 2.0 the archive is solid as a whole: every compressed entry
                // after the first goes on with the decoder state.
                entry.flags = std::uint16_t(entry.flags & ~kFileSolid);
                if (archiveSolid_ && compressedSeen_) entry.flags |= kFileSolid;
            }
            compressedSeen_ = compressedSeen_ || compressed;
            // A compressed entry that is not solid starts a new stream, so the earlier skipped
            // entries are no longer needed.
            if (compressed && !(entry.flags & kFileSolid)) skippedSolid_.clear();  // a new solid stream starts
            current_ = entry;
            currentExtracted_ = false;
            return true;
        }
    }
    return false;
}

void ArchiveReader::extract(const ArchiveEntry& e, DataSink& sink) {
    checkSupported(e);
    // The entry counts as extracted only if it is the one nextEntry returned last, matched by its
    // data offset.
    if (current_ && current_->dataOffset == e.dataOffset) currentExtracted_ = true;
    if (e.directory) return;
    if (e.method == kMethodStore) {
        // Block-encrypted stored data is padded to 16 bytes: the packed size must be a multiple of
        // 16, at least the unpacked size and less than 16 above it. An unpacked size of 20 needs a
        // packed size of 32.
        const bool blocks = e.encrypted && (e.version >= kVersionAes || oldCipherHasBlocks(e.version));
        if (blocks ? (e.packedSize % 16 != 0 || e.packedSize < e.unpackedSize || e.packedSize - e.unpackedSize >= 16)
                   : e.packedSize != e.unpackedSize)
            damaged("sizes of a stored entry do not agree");
        return decode(e, sink);
    }
    if (e.flags & kFileSolid) {
        // Earlier entries of the solid stream that were passed over are decoded into
        // nothing first: each one continues the decoder's state.
        decodeSkipped(e.dataOffset);
    } else {
        skippedSolid_.clear();
    }
    decode(e, sink);
}

void ArchiveReader::decodeSkipped(std::uint64_t before) {
    std::vector<ArchiveEntry> skipped;
    // Swapping empties the member list first, so it stays empty even if a decode throws; entries
    // at or after `before` are dropped.
    skipped.swap(skippedSolid_);
    DiscardingSink nothing;
    for (const auto& earlier : skipped) {
        if (earlier.dataOffset >= before) continue;
        try {
            decode(earlier, nothing);
        } catch (const RarError& e) {
            // A skipped entry's own CRC is not the caller's concern; a decoding failure
            // is, through solidBroken_, for every solid entry after it.
            if (e.kind() == ErrorKind::Io || e.kind() == ErrorKind::Truncated) throw;
            if (e.kind() != ErrorKind::DataCrc && e.kind() != ErrorKind::WrongPassword) solidBroken_ = true;
        }
    }
}

void ArchiveReader::decode(const ArchiveEntry& e, DataSink& sink) {
    // Checked again here because decodeSkipped calls decode without going through extract.
    checkSupported(e);
    ArchiveRangeInput packed(source_, e.dataOffset, e.packedSize);
    std::unique_ptr<PackedInput> decrypted;
    // Entries below the AES version that use an old cipher are read through OldCipherInput; other
    // encrypted entries are read through AES with the key derived from the entry's salt.
    if (e.encrypted && usesOldCipher(e.version)) {
        decrypted = std::make_unique<OldCipherInput>(packed, e.version, password_);
    } else if (e.encrypted) {
        const AesKeyIv& k = keys_.get(password_, e.salt);
        decrypted = std::make_unique<DecryptingInput>(packed, k.key, k.iv);
    }
    PackedInput& input = decrypted ? static_cast<PackedInput&>(*decrypted) : packed;
    CheckedSink checked(sink);
    // The sink must be left alone once this returns, also when the decoding failed.
    struct Unfinished {
        WriteBehind& behind;
        bool finished = false;
        ~Unfinished() {
            if (!finished) behind.abandon();
        }
    } entry{behind_};
    behind_.begin(checked);

    if (e.method == kMethodStore) {
        copyStored(input, e.unpackedSize);
    } else {
        const bool solid = (e.flags & kFileSolid) != 0;
        // The dictionary is 64 KiB shifted left by the three flag bits: bits 0x40 give 2, which is
        // 256 KiB.
        const std::size_t dictionary = std::size_t(0x10000) << ((e.flags & kFileDictionaryMask) >> 5);
        if (solid) {
            // A solid entry needs the existing unpacker, with the same version and no earlier
            // failure in the stream.
            if (solidBroken_ || !unpacker_ || unpackerVersion_ != e.version)
                throw RarError(ErrorKind::Damaged,
                               "damaged archive: an earlier entry of the solid archive could not be decoded");
        } else if (!unpacker_ || unpackerVersion_ != e.version || unpackerDictionary_ < dictionary) {
            unpacker_.reset();
            unpacker_ = makeUnpacker(e.version, dictionary);
            unpackerVersion_ = e.version;
            unpackerDictionary_ = dictionary;
        }
        // Setting the flag before unpacking means any exception leaves it set.
        solidBroken_ = true;  // until this entry has decoded to its end
        try {
            unpacker_->unpack(input, behind_, e.unpackedSize, solid);
        } catch (const RarError& error) {
            // Nothing checks a password before the data: a wrong one mostly shows as
            // compressed data that makes no sense.
            if (e.encrypted && error.kind() == ErrorKind::Damaged)
                throw RarError(ErrorKind::WrongPassword, "wrong password or damaged data");
            throw;
        }
        solidBroken_ = false;
    }
    // The write-behind is flushed before the count and CRC are read, because the checksum runs
    // behind the decoding.
    behind_.finish();
    entry.finished = true;
    if (checked.count() != e.unpackedSize) damaged("the data ends before the entry's size");
    if (checked.crc() != e.crc32) {
        // For an encrypted entry, a CRC mismatch is reported as a wrong password.
        if (e.encrypted) throw RarError(ErrorKind::WrongPassword, "wrong password or damaged data (CRC mismatch)");
        throw RarError(ErrorKind::DataCrc, "CRC mismatch");
    }
}

void ArchiveReader::copyStored(PackedInput& input, std::uint64_t size) {
    while (size > 0) {
        // Each pass fills one write-behind buffer, up to room() or up to what is left, then hands
        // it on.
        std::uint8_t* to = behind_.take();
        const std::size_t want = std::size_t(std::min<std::uint64_t>(size, behind_.room()));
        std::size_t got = 0;
        while (got < want) {
            // The whole buffer in one read and one decryption: few calls into the system,
            // and a piece large enough for the decryption to split between two threads.
            const std::size_t n = input.read(to + got, want - got);
            // A read of zero bytes ends the input; a partly filled buffer is still handed on, and
            // an empty one throws Truncated.
            if (n == 0) break;
            got += n;
        }
        if (got == 0) throw RarError(ErrorKind::Truncated, "unexpected end of archive");
        behind_.give(got);
        size -= got;
    }
}

}  // namespace rar
