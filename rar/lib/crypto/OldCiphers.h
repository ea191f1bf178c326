#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The ciphers of archives from before AES (unpack versions 13, 15, 20 and 26). They are
// weak and keyed by the password alone, with no salt and nothing that checks the password:
// only the entry's CRC tells a wrong one.
namespace rar {

// RAR 1.3: each byte less a running sum of three byte-wide keys.
class Rar13Cipher {
public:
    explicit Rar13Cipher(std::string_view password);
    void decrypt(std::uint8_t* data, std::size_t size);

private:
    std::uint8_t key1_ = 0, key2_ = 0, key3_ = 0;
};

// RAR 1.5: each byte xored with a key stream from four 16-bit keys set up from the
// password's CRC-32 (so encrypting is the same operation).
class Rar15Cipher {
public:
    explicit Rar15Cipher(std::string_view password);
    void decrypt(std::uint8_t* data, std::size_t size);

private:
    std::uint16_t key0_ = 0, key1_ = 0, key2_ = 0, key3_ = 0;
};

// RAR 2.0: a 32-round Feistel cipher on 16-byte blocks with a password-shuffled S-box;
// the four round keys change with every block's ciphertext.
class Rar20Cipher {
public:
    static constexpr std::size_t kBlockSize = 16;
    explicit Rar20Cipher(std::string_view password);
    // Whole blocks; size must be a multiple of kBlockSize.
    void decrypt(std::uint8_t* data, std::size_t size);
    // The forward direction, which the key set-up runs over the password.
    void encrypt(std::uint8_t* data, std::size_t size);

private:
    void rounds(std::uint8_t* block, bool forward) const;
    void mixKeys(const std::uint8_t* ciphertext);
    std::uint32_t substitute(std::uint32_t word) const;

    std::uint32_t key_[4] = {};
    std::uint8_t sbox_[256] = {};
};

}  // namespace rar
