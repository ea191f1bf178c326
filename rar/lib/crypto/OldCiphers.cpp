/*
 * Decrypts with the pre-AES RAR ciphers. Each object holds running key state that every call
 * advances, so one object must see an entry's bytes in order. Rar13Cipher and Rar15Cipher fold the
 * password into small keys and step them once per byte. Rar20Cipher shuffles a fixed S-box with
 * the password and runs its block cipher over the padded password. It then decrypts 16-byte blocks
 * whose ciphertext is folded back into its four keys. The latter two mix through the CRC-32 table.
 */
#include "crypto/OldCiphers.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "streams/Crc32.h"

namespace rar {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void putLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
// Callers pass 11 and 17, which keeps both shift counts below 32.
std::uint32_t rotl32(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
std::uint16_t rotr16(std::uint16_t v) { return std::uint16_t((v >> 1) | (v << 15)); }

// The 2.0 cipher's S-box before the password shuffles it.
constexpr std::uint8_t kInitialSbox[256] = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,  232, 1,   177, 233, 14,  88,
    219, 25,  223, 195, 244, 90,  87,  239, 153, 137, 255, 199, 147, 70,  92,  66,  246, 13,  216, 40,  62,  29,
    217, 230, 86,  6,   71,  24,  171, 196, 101, 113, 218, 123, 93,  91,  163, 178, 202, 67,  44,  235, 107, 250,
    75,  234, 49,  167, 125, 211, 83,  114, 157, 144, 32,  193, 143, 36,  158, 124, 247, 187, 89,  214, 141, 47,
    121, 228, 61,  130, 213, 194, 174, 251, 97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245,
    63,  11,  164, 200, 31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,  207, 120, 189, 210,
    8,   226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,   122, 38,  155, 170, 69,  172, 252, 238, 39,  134,
    59,  128, 236, 27,  240, 80,  131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201, 133, 74,  64,  20,  129,
    224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180, 58,  10,  118, 26,  102, 12,  50,  132,
    22,  191, 136, 111, 162, 179, 45,  4,   148, 108, 161, 56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241,
    181, 190, 77,  225, 0,   46,  169, 186, 68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,  116, 184,
    160, 96,  109, 37,  30,  106, 140, 104, 150, 5,   204, 117, 112, 84,
};

}  // namespace

Rar13Cipher::Rar13Cipher(std::string_view password) {
    for (unsigned char c : password) {
        // All three keys wrap modulo 256; key3_ is rotated left by one bit after each byte is
        // added.
        key1_ = std::uint8_t(key1_ + c);
        key2_ ^= c;
        key3_ = std::uint8_t(key3_ + c);
        key3_ = std::uint8_t((key3_ << 1) | (key3_ >> 7));
    }
}

void Rar13Cipher::decrypt(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // The keys advance before each byte, so the stream depends only on the password and the
        // byte's position across calls.
        key2_ = std::uint8_t(key2_ + key3_);
        key1_ = std::uint8_t(key1_ + key2_);
        data[i] = std::uint8_t(data[i] - key1_);
    }
}

Rar15Cipher::Rar15Cipher(std::string_view password) {
    // The CRC register after the password, without the final inversion.
    std::uint32_t crc = ~Crc32::of(password.data(), password.size());
    key0_ = std::uint16_t(crc);
    key1_ = std::uint16_t(crc >> 16);
    for (unsigned char c : password) {
        std::uint32_t t = Crc32::tableEntry(c);
        key2_ = std::uint16_t(key2_ ^ c ^ t);
        // Uses the high half of the table entry for key3_ and the whole entry, truncated, for
        // key2_.
        key3_ = std::uint16_t(key3_ + c + (t >> 16));
    }
}

void Rar15Cipher::decrypt(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        key0_ = std::uint16_t(key0_ + 0x1234);
        std::uint32_t t = Crc32::tableEntry(std::uint8_t(key0_ >> 1));
        key1_ = std::uint16_t(key1_ ^ t);
        key2_ = std::uint16_t(key2_ - (t >> 16));
        key0_ ^= key2_;
        key3_ = rotr16(std::uint16_t(rotr16(key3_) ^ key1_));
        key0_ ^= key3_;
        // The high byte of key0_ is the key stream byte.
        data[i] ^= std::uint8_t(key0_ >> 8);
    }
}

Rar20Cipher::Rar20Cipher(std::string_view password) {
    key_[0] = 0xD3A3B879u;
    key_[1] = 0x3F6D12F7u;
    key_[2] = 0x7515A235u;
    key_[3] = 0xA4E7F123u;
    std::memcpy(sbox_, kInitialSbox, sizeof sbox_);

    // The password (at most 127 bytes) padded with zeros to whole blocks.
    std::uint8_t padded[128] = {};
    // Capping at 127 keeps padded[i + 1] inside the buffer for i up to 126. An odd length pairs
    // its last byte with a zero pad byte.
    const std::size_t length = std::min<std::size_t>(password.size(), 127);
    std::memcpy(padded, password.data(), length);

    // Every pair of password bytes shuffles the S-box, once for each of 256 rounds.
    for (unsigned round = 0; round < 256; ++round) {
        for (std::size_t i = 0; i < length; i += 2) {
            // from and to are low bytes of CRC table entries. If they are equal, nothing is
            // swapped this pair.
            unsigned from = Crc32::tableEntry(std::uint8_t(padded[i] - round)) & 0xFF;
            const unsigned to = Crc32::tableEntry(std::uint8_t(padded[i + 1] + round)) & 0xFF;
            // from walks upward modulo 256 until it meets to, and its swap partner lies i + step
            // further on, so the distance grows each step.
            for (unsigned step = 1; from != to; from = (from + 1) & 0xFF, ++step)
                std::swap(sbox_[from], sbox_[(from + i + step) & 0xFF]);
        }
    }
    // Then the password is encrypted in place, which leaves its mark on the keys.
    for (std::size_t at = 0; at < length; at += kBlockSize) encrypt(padded + at, kBlockSize);
}

std::uint32_t Rar20Cipher::substitute(std::uint32_t word) const {
    return std::uint32_t(sbox_[word & 0xFF]) | std::uint32_t(sbox_[(word >> 8) & 0xFF]) << 8 |
           std::uint32_t(sbox_[(word >> 16) & 0xFF]) << 16 | std::uint32_t(sbox_[word >> 24]) << 24;
}

// Encryption and decryption share this code: forward only picks the round-key order, and the
// halves are swapped on output so either direction undoes the other.
void Rar20Cipher::rounds(std::uint8_t* block, bool forward) const {
    std::uint32_t a = le32(block) ^ key_[0], b = le32(block + 4) ^ key_[1];
    std::uint32_t c = le32(block + 8) ^ key_[2], d = le32(block + 12) ^ key_[3];
    for (int n = 0; n < 32; ++n) {
        const std::uint32_t k = key_[(forward ? n : 31 - n) & 3];
        const std::uint32_t nextC = a ^ substitute((c + rotl32(d, 11)) ^ k);
        const std::uint32_t nextD = b ^ substitute((d ^ rotl32(c, 17)) + k);
        a = c;
        b = d;
        c = nextC;
        d = nextD;
    }
    putLe32(block, c ^ key_[0]);
    putLe32(block + 4, d ^ key_[1]);
    putLe32(block + 8, a ^ key_[2]);
    putLe32(block + 12, b ^ key_[3]);
}

void Rar20Cipher::mixKeys(const std::uint8_t* ciphertext) {
    // Byte i goes into key_[i & 3], so bytes 0, 4, 8 and 12 all alter key_[0].
    for (int i = 0; i < 16; ++i) key_[i & 3] ^= Crc32::tableEntry(ciphertext[i]);
}

void Rar20Cipher::decrypt(std::uint8_t* data, std::size_t size) {
    // A trailing partial block is left untouched.
    for (std::size_t at = 0; at + kBlockSize <= size; at += kBlockSize) {
        std::uint8_t ciphertext[kBlockSize];
        // The ciphertext is copied first because rounds() overwrites it in place, and mixKeys
        // needs it, just as encryption mixes its own output.
        std::memcpy(ciphertext, data + at, kBlockSize);
        rounds(data + at, false);
        mixKeys(ciphertext);
    }
}

void Rar20Cipher::encrypt(std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + kBlockSize <= size; at += kBlockSize) {
        rounds(data + at, true);
        mixKeys(data + at);
    }
}

}  // namespace rar
