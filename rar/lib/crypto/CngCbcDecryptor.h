#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace rar {

// AES-128-CBC decryption through Windows CNG, for processors without AES instructions
// (AesCbc picks it then). Each plaintext block needs only its own and the previous
// ciphertext block, so a large buffer is split in two and its second half decrypted on a
// thread of its own, with a key handle of its own, while the caller's thread does the
// first: CNG without those instructions is the extraction's slowest stage.
class CngCbcDecryptor {
public:
    // Buffers from this size on are split.
    static constexpr std::size_t kSplitSize = std::size_t(256) << 10;

    CngCbcDecryptor(const std::array<std::uint8_t, 16>& key, const std::array<std::uint8_t, 16>& iv);
    ~CngCbcDecryptor();
    CngCbcDecryptor(const CngCbcDecryptor&) = delete;
    CngCbcDecryptor& operator=(const CngCbcDecryptor&) = delete;

    // In place, chained across calls; size must be a multiple of 16.
    void process(std::uint8_t* data, std::size_t size);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rar
