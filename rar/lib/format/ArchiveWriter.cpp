/*
 * Writes archives in the 2.9 layout. The constructor writes the marker and the main header,
 * addDirectory and addFile each append a file header block and its data, and finish writes the end
 * block. addFile writes a placeholder header, streams the data through an optional shared
 * EntryEncoder and AES in DataOutput, then seeks back and rewrites the header with the real CRC
 * and packed size; this is why the sink must be seekable and the header must keep its size. With
 * encryptHeaders set, every block is written as the header salt followed by the AES-encrypted,
 * padded header. The shared encoder_ carries solid state from one entry to the next.
 */
#include "format/ArchiveWriter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "crypto/AesCbc.h"
#include "format/ArchiveFormat.h"
#include "streams/Crc32.h"
#include "format/DosTime.h"
#include "format/NameEncoding.h"
#include "streams/RarError.h"

namespace rar {
namespace {

using namespace format;

void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(std::uint8_t(x));
    v.push_back(std::uint8_t(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

// Fills in HEAD_SIZE and HEAD_CRC of a finished header.
void seal(std::vector<std::uint8_t>& h) {
    // HEAD_SIZE is filled in before the CRC is computed, because the CRC covers it; sizes above
    // 0xFFFF would not fit, and fileHeader rejects them.
    h[5] = std::uint8_t(h.size());
    h[6] = std::uint8_t(h.size() >> 8);
    std::uint32_t crc = Crc32::of(h.data() + 2, h.size() - 2) & 0xFFFF;
    h[0] = std::uint8_t(crc);
    h[1] = std::uint8_t(crc >> 8);
}

std::vector<std::uint8_t> baseHeader(std::uint8_t type, std::uint16_t flags) {
    // CRC and HEAD_SIZE stay zero until seal fills them in.
    std::vector<std::uint8_t> h{0, 0, type};
    put16(h, flags);
    put16(h, 0);
    return h;
}

void writeOrThrow(SeekableSink& out, const void* data, std::size_t size) {
    out.write(static_cast<const std::uint8_t*>(data), size);
}

std::string storedName(const std::string& name) {
    std::string s = name;
    // '/' separators become backslashes, the reverse of what the reader does.
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

}  // namespace

// The values fileHeader encodes; addFile builds the header from them twice, before and after the
// data.
struct ArchiveWriter::FileFields {
    std::string name;
    bool directory = false;
    std::uint8_t method = kMethodStore;
    bool solid = false;
    bool large = false;  // decided with the placeholder header, so both are the same size
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::uint32_t crc = 0;
    std::uint32_t dosTime = 0;
    std::optional<Salt> salt;
};

ArchiveWriter::ArchiveWriter(SeekableSink& out, WriterOptions options)
    : out_(out), options_(std::move(options)) {
    // The password check comes before anything is written.
    if (options_.encryptHeaders && options_.password.empty())
        throw RarError(ErrorKind::MissingPassword, "encrypted headers need a password");
    // One salt serves every encrypted header; dataSalt_ is the default for entries.
    if (options_.encryptHeaders) newSalt(headerSalt_);
    if (!options_.password.empty()) newSalt(dataSalt_);
    writeOrThrow(out_, kMarker, sizeof kMarker);
    if (options_.method < 0 || options_.method > 5)
        throw RarError(ErrorKind::Io, "compression method must be 0 to 5");
    std::uint16_t mainFlags = options_.encryptHeaders ? kMainHeadersEncrypted : 0;
    // The solid flag is set only when compressing.
    if (options_.solid && options_.method > 0) mainFlags |= kMainSolid;
    auto main = baseHeader(kMainHeader, mainFlags);
    // The main header is 13 bytes: the 7 base bytes plus 2 and 4 reserved bytes.
    put16(main, 0);  // reserved
    put32(main, 0);
    seal(main);
    writeOrThrow(out_, main.data(), main.size());
}

void ArchiveWriter::newSalt(Salt& salt) const {
    // A randomBytes callback, when given, replaces fillRandom.
    if (options_.randomBytes)
        options_.randomBytes(salt.data(), salt.size());
    else
        fillRandom(salt.data(), salt.size());
}

void ArchiveWriter::writeBlock(const std::uint8_t* header, std::size_t size) {
    if (!options_.encryptHeaders) return writeOrThrow(out_, header, size);
    // Encrypted headers: the salt, then the header padded to whole AES blocks.
    std::vector<std::uint8_t> padded(header, header + size);
    // Zero padding up to whole blocks, so 45 bytes become 48; the reader learns the real length
    // from HEAD_SIZE.
    padded.resize((size + 15) / 16 * 16, 0);
    const AesKeyIv& k = keys_.get(options_.password, headerSalt_);
    AesCbc(AesCbc::Direction::Encrypt, k.key, k.iv).process(padded.data(), padded.size());
    writeOrThrow(out_, headerSalt_.data(), headerSalt_.size());
    writeOrThrow(out_, padded.data(), padded.size());
}

std::vector<std::uint8_t> ArchiveWriter::fileHeader(const FileFields& f) const {
    EncodedName name = encodeFileName(storedName(f.name));
    // Large headers are used when forced or when either size needs more than 32 bits.
    bool large = f.large || f.size > 0xFFFFFFFFu || f.packedSize > 0xFFFFFFFFu;
    std::uint16_t flags = kHasAddSize;
    if (f.directory) flags |= kFileDirectory;
    if (f.method != kMethodStore) flags |= std::uint16_t(Pack29::kDictionaryFlagBits << 5);
    if (f.solid) flags |= kFileSolid;
    if (f.salt) flags |= kFileEncrypted | kFileSalt;
    if (name.unicodeFlag) flags |= kFileUnicodeName;
    if (large) flags |= kFileLarge;
    auto h = baseHeader(kFileHeader, flags);
    put32(h, std::uint32_t(f.packedSize));
    put32(h, std::uint32_t(f.size));
    h.push_back(kHostWin32);
    put32(h, f.crc);
    put32(h, f.dosTime);
    // Folders get version 20, files kVersionAes.
    h.push_back(f.directory ? 20 : kVersionAes);
    h.push_back(f.method);
    put16(h, std::uint32_t(name.field.size()));
    put32(h, f.directory ? kWinAttrDirectory : kWinAttrArchive);
    if (large) {
        put32(h, std::uint32_t(f.packedSize >> 32));
        put32(h, std::uint32_t(f.size >> 32));
    }
    h.insert(h.end(), name.field.begin(), name.field.end());
    if (f.salt) h.insert(h.end(), f.salt->begin(), f.salt->end());
    // A header over 0xFFFF bytes cannot be described by HEAD_SIZE.
    if (h.size() > 0xFFFF) throw RarError(ErrorKind::Io, "file name too long: " + f.name);
    seal(h);
    return h;
}

void ArchiveWriter::addDirectory(const std::string& name, std::time_t mtime) {
    FileFields f;
    f.name = name;
    f.directory = true;
    f.dosTime = dosTimeFromTimeT(mtime);
    auto h = fileHeader(f);
    writeBlock(h.data(), h.size());
}

// The entry's data on its way to the archive: encrypted in whole AES blocks when a
// password is set, the last block padded with zeros. Data beyond `limit` bytes is not
// written but marks the output as overflowed, so an entry can be written again in its
// place without leaving stray bytes behind.
class ArchiveWriter::DataOutput {
public:
    DataOutput(SeekableSink& out, std::unique_ptr<AesCbc> aes, std::uint64_t limit = UINT64_MAX)
        : out_(out), aes_(std::move(aes)), limit_(limit) {}

    void write(const std::uint8_t* data, std::size_t size) {
        if (aes_) {
            pending_.insert(pending_.end(), data, data + size);
            // Only whole 16-byte blocks are encrypted; the remainder waits in pending_. Writes of
            // 20 and then 12 bytes emit 16 bytes each time.
            std::size_t whole = pending_.size() / 16 * 16;
            aes_->process(pending_.data(), whole);
            put(pending_.data(), whole);
            pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(whole));
        } else {
            put(data, size);
        }
    }
    void finish() {
        if (!aes_ || pending_.empty()) return;
        // The last partial block is padded with zeros.
        pending_.resize(16, 0);
        aes_->process(pending_.data(), 16);
        put(pending_.data(), 16);
        pending_.clear();
    }
    std::uint64_t written() const { return written_; }
    bool overflowed() const { return overflowed_; }

private:
    void put(const std::uint8_t* data, std::size_t size) {
        // written_ never exceeds limit_, so the subtraction cannot wrap; once overflowed, the
        // output drops all further data.
        if (overflowed_ || size > limit_ - written_) {
            overflowed_ = true;
            return;
        }
        writeOrThrow(out_, data, size);
        written_ += size;
    }

    SeekableSink& out_;
    std::unique_ptr<AesCbc> aes_;
    std::uint64_t limit_;
    std::vector<std::uint8_t> pending_;
    std::uint64_t written_ = 0;
    bool overflowed_ = false;
};

std::uint32_t ArchiveWriter::copyData(const std::string& name, ByteSource& data, std::uint64_t size,
                                      DataOutput& output, EntryEncoder* encoder, bool solid) {
    if (encoder) encoder->startEntry(solid);
    Crc32 crc;
    // The buffer is clamped between 1 byte and 256 KiB, so an empty entry still gets a valid
    // buffer.
    std::vector<std::uint8_t> buffer(std::size_t(std::clamp<std::uint64_t>(size, 1, 256 * 1024)));
    std::vector<std::uint8_t> packed;
    std::uint64_t left = size;
    while (left > 0) {
        std::size_t n = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
        // Reads go by offset from the start of the entry; a short read throws Io.
        if (data.readAt(size - left, buffer.data(), n) != n) throw RarError(ErrorKind::Io, "cannot read " + name);
        // The CRC covers the uncompressed bytes.
        crc.update(buffer.data(), n);
        left -= n;
        if (encoder) {
            encoder->write(buffer.data(), n, packed);
            output.write(packed.data(), packed.size());
            packed.clear();
        } else {
            output.write(buffer.data(), n);
        }
    }
    // The encoder reads the whole entry even once its output overflowed, which is then
    // dropped: the next entries are priced from where it ends, as without the overflow.
    if (encoder) {
        encoder->finishEntry(packed);
        output.write(packed.data(), packed.size());
    }
    output.finish();
    return crc.value();
}

void ArchiveWriter::addFile(const std::string& name, ByteSource& data, std::uint64_t size,
                            std::time_t mtime) {
    FileFields f;
    f.name = name;
    f.size = size;
    f.dosTime = dosTimeFromTimeT(mtime);
    const bool compress = options_.method > 0;
    if (compress) {
        f.method = std::uint8_t(kMethodStore + options_.method);
        // Only compressed entries after the first are marked solid, since the encoder is created
        // by the first one.
        f.solid = options_.solid && encoder_ != nullptr;
        if (!encoder_) encoder_ = std::make_unique<EntryEncoder>(options_.method, options_.solid);
        // Data that does not compress grows a little; a size near 4 GiB needs the large header.
        f.large = size + size / 32 + 0x10000 > 0xFFFFFFFFu;
    }
    const AesKeyIv* key = nullptr;
    if (!options_.password.empty()) {
        Salt salt = dataSalt_;
        // Entries share the data salt unless saltPerFile is set.
        if (options_.saltPerFile) newSalt(salt);
        f.salt = salt;
        key = &keys_.get(options_.password, salt);
    }
    auto cipher = [&]() -> std::unique_ptr<AesCbc> {
        if (!key) return nullptr;
        return std::make_unique<AesCbc>(AesCbc::Direction::Encrypt, key->key, key->iv);
    };
    // Encrypted data is padded to whole blocks: 20 bytes are stored as 32.
    const std::uint64_t storedSize = key ? (size + 15) / 16 * 16 : size;
    // A compressed entry's packed size is unknown until its data is written, so the placeholder
    // carries 0.
    f.packedSize = compress ? 0 : storedSize;

    // Placeholder header of the final size; rewritten once the CRC is known.
    const std::uint64_t headerPos = out_.position();
    auto placeholder = fileHeader(f);
    writeBlock(placeholder.data(), placeholder.size());
    const std::uint64_t dataPos = out_.position();

    // Data that does not compress is stored instead, in archives that are not solid: in a
    // solid one later entries go on from this one's dictionary, and storing even the first
    // entry would take its context away from the entries after it.
    const bool mayStore = compress && !options_.solid;
    std::uint32_t crc = 0;
    if (compress) {
        // Compressed output must come out strictly smaller than the stored form. For an empty
        // entry, storedSize - 1 wraps to the largest value, so no limit applies.
        DataOutput output(out_, cipher(), mayStore ? storedSize - 1 : UINT64_MAX);
        crc = copyData(name, data, size, output, encoder_.get(), f.solid);
        if (output.overflowed()) {
            f.method = kMethodStore;
            // The stored copy below overwrites the dropped compressed bytes from dataPos onward.
            out_.seek(dataPos);
        } else {
            f.packedSize = output.written();
        }
    }
    if (f.method == kMethodStore) {
        DataOutput output(out_, cipher());
        // The source is read again from its start, this time without the encoder.
        crc = copyData(name, data, size, output, nullptr, false);
        f.packedSize = output.written();
    }
    f.crc = crc;

    const std::uint64_t endPos = out_.position();
    out_.seek(headerPos);
    auto header = fileHeader(f);
    // The rewritten header must be exactly as long as the placeholder, or it would run into the
    // data or leave a gap; fixing `large` beforehand keeps the lengths equal.
    if (header.size() != placeholder.size()) throw RarError(ErrorKind::Io, "file header changed size: " + name);
    writeBlock(header.data(), header.size());
    // The sink returns to the end, ready for the next block.
    out_.seek(endPos);
}

void ArchiveWriter::finish() {
    // finished_ makes repeated calls do nothing.
    if (finished_) return;
    auto end = baseHeader(kEndOfArchive, 0x4000);
    seal(end);
    writeBlock(end.data(), end.size());
    finished_ = true;
}

}  // namespace rar
