#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace rar {

// SHA-1 as the RAR 2.9 key derivation needs it. updateWithWriteBack() reproduces the
// original archiver's hash: every whole 64-byte block it hashes straight from the
// caller's buffer is overwritten there with the last 16 message-schedule words
// (little-endian). Keys for long passwords depend on that side effect.
class Sha1 {
public:
    using Digest = std::array<std::uint8_t, 20>;

    void update(const void* data, std::size_t size);
    void updateWithWriteBack(std::uint8_t* data, std::size_t size);
    Digest finish() const;  // leaves this object usable for further updates
    std::array<std::uint32_t, 5> stateWords() const { return state_; }

private:
    void transform(const std::uint8_t* block, std::uint8_t* writeBack);
    void absorb(std::uint8_t* data, std::size_t size, bool writeBack);

    std::array<std::uint32_t, 5> state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                        0xC3D2E1F0u};
    std::uint64_t length_ = 0;
    std::array<std::uint8_t, 64> buffer_{};
};

}  // namespace rar
