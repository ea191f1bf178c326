#include "format/ArchiveWriter.h"

#include <algorithm>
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
    h[5] = std::uint8_t(h.size());
    h[6] = std::uint8_t(h.size() >> 8);
    std::uint32_t crc = Crc32::of(h.data() + 2, h.size() - 2) & 0xFFFF;
    h[0] = std::uint8_t(crc);
    h[1] = std::uint8_t(crc >> 8);
}

std::vector<std::uint8_t> baseHeader(std::uint8_t type, std::uint16_t flags) {
    std::vector<std::uint8_t> h{0, 0, type};
    put16(h, flags);
    put16(h, 0);
    return h;
}

void writeOrThrow(std::ostream& out, const void* data, std::size_t size) {
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) throw RarError(ErrorKind::Io, "cannot write the archive");
}

std::string storedName(const std::string& name) {
    std::string s = name;
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

}  // namespace

struct ArchiveWriter::FileFields {
    std::string name;
    bool directory = false;
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::uint32_t crc = 0;
    std::uint32_t dosTime = 0;
    std::optional<Salt> salt;
};

ArchiveWriter::ArchiveWriter(std::ostream& out, WriterOptions options)
    : out_(out), options_(std::move(options)) {
    if (options_.encryptHeaders && options_.password.empty())
        throw RarError(ErrorKind::MissingPassword, "encrypted headers need a password");
    if (options_.encryptHeaders) newSalt(headerSalt_);
    if (!options_.password.empty()) newSalt(dataSalt_);
    writeOrThrow(out_, kMarker, sizeof kMarker);
    auto main = baseHeader(kMainHeader, options_.encryptHeaders ? kMainHeadersEncrypted : 0);
    put16(main, 0);  // reserved
    put32(main, 0);
    seal(main);
    writeOrThrow(out_, main.data(), main.size());
}

void ArchiveWriter::newSalt(Salt& salt) const {
    if (options_.randomBytes)
        options_.randomBytes(salt.data(), salt.size());
    else
        fillRandom(salt.data(), salt.size());
}

void ArchiveWriter::writeBlock(const std::uint8_t* header, std::size_t size) {
    if (!options_.encryptHeaders) return writeOrThrow(out_, header, size);
    // Encrypted headers: the salt, then the header padded to whole AES blocks.
    std::vector<std::uint8_t> padded(header, header + size);
    padded.resize((size + 15) / 16 * 16, 0);
    const AesKeyIv& k = keys_.get(options_.password, headerSalt_);
    AesCbc(AesCbc::Direction::Encrypt, k.key, k.iv).process(padded.data(), padded.size());
    writeOrThrow(out_, headerSalt_.data(), headerSalt_.size());
    writeOrThrow(out_, padded.data(), padded.size());
}

std::vector<std::uint8_t> ArchiveWriter::fileHeader(const FileFields& f) const {
    EncodedName name = encodeFileName(storedName(f.name));
    bool large = f.size > 0xFFFFFFFFu || f.packedSize > 0xFFFFFFFFu;
    std::uint16_t flags = kHasAddSize;
    if (f.directory) flags |= kFileDirectory;
    if (f.salt) flags |= kFileEncrypted | kFileSalt;
    if (name.unicodeFlag) flags |= kFileUnicodeName;
    if (large) flags |= kFileLarge;
    auto h = baseHeader(kFileHeader, flags);
    put32(h, std::uint32_t(f.packedSize));
    put32(h, std::uint32_t(f.size));
    h.push_back(kHostWin32);
    put32(h, f.crc);
    put32(h, f.dosTime);
    h.push_back(f.directory ? 20 : kVersionAes);
    h.push_back(kMethodStore);
    put16(h, std::uint32_t(name.field.size()));
    put32(h, f.directory ? kWinAttrDirectory : kWinAttrArchive);
    if (large) {
        put32(h, std::uint32_t(f.packedSize >> 32));
        put32(h, std::uint32_t(f.size >> 32));
    }
    h.insert(h.end(), name.field.begin(), name.field.end());
    if (f.salt) h.insert(h.end(), f.salt->begin(), f.salt->end());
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

void ArchiveWriter::addFile(const std::string& name, std::istream& data, std::uint64_t size,
                            std::time_t mtime) {
    FileFields f;
    f.name = name;
    f.size = size;
    f.dosTime = dosTimeFromTimeT(mtime);
    std::unique_ptr<AesCbc> aes;
    if (!options_.password.empty()) {
        Salt salt = dataSalt_;
        if (options_.saltPerFile) newSalt(salt);
        f.salt = salt;
        f.packedSize = (size + 15) / 16 * 16;
        const AesKeyIv& k = keys_.get(options_.password, salt);
        aes = std::make_unique<AesCbc>(AesCbc::Direction::Encrypt, k.key, k.iv);
    } else {
        f.packedSize = size;
    }

    // Placeholder header of the final size; rewritten once the CRC is known.
    const std::streampos headerPos = out_.tellp();
    auto placeholder = fileHeader(f);
    writeBlock(placeholder.data(), placeholder.size());

    Crc32 crc;
    std::vector<std::uint8_t> buffer(64 * 1024);
    std::uint64_t left = size;
    while (left > 0) {
        std::size_t n = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
        data.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(n));
        if (std::size_t(data.gcount()) != n) throw RarError(ErrorKind::Io, "cannot read " + name);
        crc.update(buffer.data(), n);
        left -= n;
        std::size_t outSize = n;
        if (aes) {
            outSize = (n + 15) / 16 * 16;  // only the last chunk can need padding
            std::fill(buffer.begin() + std::ptrdiff_t(n), buffer.begin() + std::ptrdiff_t(outSize), 0);
            aes->process(buffer.data(), outSize);
        }
        writeOrThrow(out_, buffer.data(), outSize);
    }
    f.crc = crc.value();

    const std::streampos endPos = out_.tellp();
    out_.seekp(headerPos);
    auto header = fileHeader(f);
    writeBlock(header.data(), header.size());
    out_.seekp(endPos);
    if (!out_) throw RarError(ErrorKind::Io, "cannot write the archive");
}

void ArchiveWriter::finish() {
    if (finished_) return;
    auto end = baseHeader(kEndOfArchive, 0x4000);
    seal(end);
    writeBlock(end.data(), end.size());
    out_.flush();
    if (!out_) throw RarError(ErrorKind::Io, "cannot write the archive");
    finished_ = true;
}

}  // namespace rar
