#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crypto/KeyDerivation.h"
#include "pack/EntryEncoder.h"
#include "streams/ByteSource.h"
#include "streams/SeekableSink.h"

namespace rar {

struct WriterOptions {
    std::string password;          // UTF-8; empty: no encryption
    bool encryptHeaders = false;   // -hp: names and sizes need the password too
    // Each salt costs readers one key derivation (0x40000 SHA-1 rounds, ~60 ms), so by
    // default all entries share one random salt per archive and a 300-file payload
    // opens in a fraction of a second. The price is a shared key and IV within the
    // archive: equal leading 16-byte blocks of two files would show as equal.
    bool saltPerFile = false;
    // Source of the salts; empty: the platform's cryptographic random generator. Tests
    // set a seeded one to get the same archive on every run.
    std::function<void(std::uint8_t* data, std::size_t size)> randomBytes;
    // 0 stores files as they are; 1 (fastest) to 5 (smallest) compress them with the
    // format-2.9 encoder (LZ, and from 3 on PPM for texts in archives that are not solid).
    int method = 0;
    // Compressed files go on with the dictionary of the ones before (a solid archive).
    bool solid = false;
};

// Writes a RAR archive of format 2.9 (as RAR 3.x/4.x do) with stored or compressed
// entries, AES-128 encrypted when a password is given. The output must be seekable: each file
// header is written again once the data's CRC is known, so data is read only once.
class ArchiveWriter {
public:
    ArchiveWriter(SeekableSink& out, WriterOptions options);

    // Names are UTF-8 with '/' or '\' between folders.
    void addDirectory(const std::string& name, std::time_t mtime);
    // Reads the first `size` bytes of data; throws if it ends early.
    void addFile(const std::string& name, ByteSource& data, std::uint64_t size, std::time_t mtime);
    void finish();

private:
    struct FileFields;
    class DataOutput;
    void writeBlock(const std::uint8_t* header, std::size_t size);
    void newSalt(Salt& salt) const;
    std::vector<std::uint8_t> fileHeader(const FileFields& f) const;
    // Reads the entry's data and writes it, compressed by `encoder` or as it is, as
    // far as the output takes it; returns the data's CRC.
    // `solid` goes on from the entries before.
    std::uint32_t copyData(const std::string& name, ByteSource& data, std::uint64_t size,
                           DataOutput& output, EntryEncoder* encoder, bool solid);

    SeekableSink& out_;
    WriterOptions options_;
    Salt headerSalt_{};
    Salt dataSalt_{};
    KeyCache keys_;
    std::unique_ptr<EntryEncoder> encoder_;  // one for the archive: solid entries share it
    bool finished_ = false;
};

}  // namespace rar
