#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace rar {

// AES-128-CBC decryption with the processor's AES instructions. Each plaintext block
// needs only its own and the previous ciphertext block, so several blocks are in
// flight at once and the decryption runs near memory speed. Callers check
// cpuFeatures().aes first; AesCbc falls back to the platform's library without it.
class AesNiDecryptor {
public:
    AesNiDecryptor(const std::array<std::uint8_t, 16>& key, const std::array<std::uint8_t, 16>& iv);
    // In place, chained across calls; size must be a multiple of 16.
    void process(std::uint8_t* data, std::size_t size);

    static bool available();

private:
    // The decryption's round keys in the order they are used, 16 bytes each.
    alignas(16) std::uint8_t roundKeys_[11][16];
    alignas(16) std::uint8_t chain_[16];
};

}  // namespace rar
