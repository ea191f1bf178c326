#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "crypto/AesCbc.h"
#include "streams/ByteSource.h"
#include "unpack/Unpacker.h"

namespace rar {

// The packed bytes of one entry as they stand in the archive.
class ArchiveRangeInput : public PackedInput {
public:
    ArchiveRangeInput(ByteSource& source, std::uint64_t offset, std::uint64_t size)
        : source_(source), offset_(offset), left_(size) {}
    std::size_t read(std::uint8_t* out, std::size_t size) override;

private:
    ByteSource& source_;
    std::uint64_t offset_;
    std::uint64_t left_;
};

// Decrypts another input with AES-128-CBC. The packed size of an encrypted entry is a
// multiple of the block size; a trailing partial block means a damaged archive.
class DecryptingInput : public PackedInput {
public:
    DecryptingInput(PackedInput& inner, const std::array<std::uint8_t, 16>& key,
                    const std::array<std::uint8_t, 16>& iv)
        : inner_(inner), aes_(AesCbc::Direction::Decrypt, key, iv) {}
    std::size_t read(std::uint8_t* out, std::size_t size) override;

private:
    PackedInput& inner_;
    AesCbc aes_;
    std::uint8_t pending_[16] = {};  // decrypted bytes not yet handed out
    std::size_t pendingBegin_ = 0, pendingEnd_ = 0;
};

}  // namespace rar
