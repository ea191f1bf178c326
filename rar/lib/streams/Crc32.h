#pragma once
#include <cstddef>
#include <cstdint>

namespace rar {

// Running CRC-32 (IEEE, reflected, as zlib). Header checks use its low 16 bits.
class Crc32 {
public:
    void update(const void* data, std::size_t size);
    std::uint32_t value() const { return ~state_; }

    static std::uint32_t of(const void* data, std::size_t size);
    // The table's entry for one byte (the old ciphers mix their keys with it).
    static std::uint32_t tableEntry(std::uint8_t byte);

private:
    std::uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace rar
