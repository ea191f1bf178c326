#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace rar {

// AES-128-CBC without padding, chained across calls so data can be streamed.
// The implementation comes from the platform's crypto library (OpenSSL natively,
// Windows CNG in the Windows build).
class AesCbc {
public:
    enum class Direction { Encrypt, Decrypt };

    AesCbc(Direction direction, const std::array<std::uint8_t, 16>& key,
           const std::array<std::uint8_t, 16>& iv);
    ~AesCbc();
    AesCbc(const AesCbc&) = delete;
    AesCbc& operator=(const AesCbc&) = delete;

    // In place; size must be a multiple of 16.
    void process(std::uint8_t* data, std::size_t size);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Cryptographically strong random bytes (salts), from the same library.
void fillRandom(std::uint8_t* data, std::size_t size);

}  // namespace rar
