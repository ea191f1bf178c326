/*
 * Computes SHA-1 for the RAR 2.9 key derivation. update() and updateWithWriteBack() both feed
 * absorb(), which gathers bytes in buffer_ and passes each complete 64-byte block to transform().
 * finish() pads a copy, so hashing can go on afterwards, as deriveRar29Key does when it samples IV
 * bytes mid-stream. transform() hands the block and write-back pointer to sha1NiTransform when
 * cpuFeatures() reports SHA instructions, and otherwise uses the portable rounds.
 */
#include "crypto/Sha1.h"

#include <cstring>

#include "crypto/Sha1Ni.h"
#include "streams/CpuFeatures.h"

namespace rar {
namespace {

std::uint32_t rol(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

}  // namespace

void Sha1::transform(const std::uint8_t* block, std::uint8_t* writeBack) {
    if (cpuFeatures().sha) return sha1NiTransform(state_.data(), block, writeBack);
    std::uint32_t w[16];
    // Message words are read big-endian.
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | block[4 * i + 3];
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    // Rolling 16-word schedule: after round 79, w[] holds W[64..79].
    auto next = [&w](int t) {
        // This computes W[t] = rol1(W[t-3]^W[t-8]^W[t-14]^W[t-16]), with the indices taken modulo
        // 16: t+13 is t-3, t+8 is t-8, t+2 is t-14.
        std::uint32_t v = rol(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
        w[t & 15] = v;
        return v;
    };
    auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t wt) {
        std::uint32_t tmp = rol(a, 5) + f + e + k + wt;
        e = d;
        d = c;
        c = rol(b, 30);
        b = a;
        a = tmp;
    };
    // Four loops without a per-round branch: this runs ~400,000 times per key.
    for (int t = 0; t < 16; ++t) step((b & c) | (~b & d), 0x5A827999u, w[t]);
    for (int t = 16; t < 20; ++t) step((b & c) | (~b & d), 0x5A827999u, next(t));
    for (int t = 20; t < 40; ++t) step(b ^ c ^ d, 0x6ED9EBA1u, next(t));
    // The majority function of rounds 40 to 59.
    for (int t = 40; t < 60; ++t) step((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, next(t));
    for (int t = 60; t < 80; ++t) step(b ^ c ^ d, 0xCA62C1D6u, next(t));
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    // After round 79, w[i] holds W[64+i], stored little-endian over the input block.
    if (writeBack) {
        for (int i = 0; i < 16; ++i) {
            writeBack[4 * i] = std::uint8_t(w[i]);
            writeBack[4 * i + 1] = std::uint8_t(w[i] >> 8);
            writeBack[4 * i + 2] = std::uint8_t(w[i] >> 16);
            writeBack[4 * i + 3] = std::uint8_t(w[i] >> 24);
        }
    }
}

void Sha1::absorb(std::uint8_t* data, std::size_t size, bool writeBack) {
    // used is the number of bytes already waiting in buffer_.
    std::size_t used = std::size_t(length_ % 64);
    length_ += size;
    std::size_t i = 0;
    // For example, with used=10 and size=100: 54 bytes complete the buffer, no whole block follows
    // (54+64 > 100), and the last 46 are buffered.
    if (used + size >= 64) {
        // The first block always goes through the internal buffer, so it is never
        // written back; only later whole blocks taken from the input are.
        i = 64 - used;
        std::memcpy(buffer_.data() + used, data, i);
        transform(buffer_.data(), nullptr);
        for (; i + 64 <= size; i += 64) transform(data + i, writeBack ? data + i : nullptr);
        used = 0;
    }
    // Stores the remainder, always under 64 bytes, or the whole input when no block was completed.
    std::memcpy(buffer_.data() + used, data + i, size - i);
}

void Sha1::update(const void* data, std::size_t size) {
    // Without write-back the input is not modified; the cast only serves absorb().
    absorb(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(data)), size, false);
}

void Sha1::updateWithWriteBack(std::uint8_t* data, std::size_t size) { absorb(data, size, true); }

Sha1::Digest Sha1::finish() const {
    // Padding goes into a copy, so this object's state and length stay as they were.
    Sha1 copy = *this;
    std::uint64_t bits = length_ * 8;
    std::uint8_t pad[72] = {0x80};
    std::size_t used = std::size_t(length_ % 64);
    // With used=60, padLen is 60 (0x80 then zeros), and the 8-byte big-endian bit count brings the
    // total to 128, two blocks; with used below 56 one block is filled.
    std::size_t padLen = (used < 56 ? 56 : 120) - used;
    copy.update(pad, padLen);
    std::uint8_t lenBytes[8];
    for (int i = 0; i < 8; ++i) lenBytes[i] = std::uint8_t(bits >> (56 - 8 * i));
    copy.update(lenBytes, 8);
    Digest out{};
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = std::uint8_t(copy.state_[i] >> 24);
        out[4 * i + 1] = std::uint8_t(copy.state_[i] >> 16);
        out[4 * i + 2] = std::uint8_t(copy.state_[i] >> 8);
        out[4 * i + 3] = std::uint8_t(copy.state_[i]);
    }
    return out;
}

}  // namespace rar
