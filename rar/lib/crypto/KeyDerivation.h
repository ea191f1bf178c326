#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace rar {

using Salt = std::array<std::uint8_t, 8>;

struct AesKeyIv {
    std::array<std::uint8_t, 16> key{};
    std::array<std::uint8_t, 16> iv{};
};

// Key and IV for the AES-128 encryption of RAR format 2.9 (password as UTF-8).
// Entries written without a salt derive from the password alone.
AesKeyIv deriveRar29Key(const std::string& password, const std::optional<Salt>& salt);

// Headers of one archive usually share a salt; the derivation costs 0x40000 hash
// rounds, so the reader remembers the last few results.
class KeyCache {
public:
    const AesKeyIv& get(const std::string& password, const std::optional<Salt>& salt);

private:
    struct Slot {
        std::string password;
        std::optional<Salt> salt;
        AesKeyIv value;
        bool used = false;
    };
    std::array<Slot, 8> slots_{};
    std::size_t next_ = 0;
};

}  // namespace rar
