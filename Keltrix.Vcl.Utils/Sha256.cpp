#include "Keltrix.Vcl.Utils/Sha256.h"

#include "Keltrix.Vcl.Utils/Sha256Hardware.h"
#include "Keltrix.Vcl.Utils/Sha256Rounds.h"

#include <algorithm>
#include <cstring>

namespace {

inline uint32_t Rotr(uint32_t aValue, int aBits) { return (aValue >> aBits) | (aValue << (32 - aBits)); }

void CompressPortably(uint32_t* aState, const uint8_t* aData, size_t aBlocks)
{
    for (; aBlocks > 0; --aBlocks, aData += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(aData[4 * i]) << 24 | uint32_t(aData[4 * i + 1]) << 16 | uint32_t(aData[4 * i + 2]) << 8 |
                   aData[4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = aState[0], b = aState[1], c = aState[2], d = aState[3];
        uint32_t e = aState[4], f = aState[5], g = aState[6], h = aState[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kSha256Round[i] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        aState[0] += a;
        aState[1] += b;
        aState[2] += c;
        aState[3] += d;
        aState[4] += e;
        aState[5] += f;
        aState[6] += g;
        aState[7] += h;
    }
}

// The processor is asked once.
TSha256::TCompress FastestCompress()
{
    static const TSha256::TCompress compress =
        Sha256HardwareSupported() ? Sha256HardwareCompress() : &CompressPortably;
    return compress;
}

}  // namespace

bool TSha256::HardwareAvailable()
{
    return FastestCompress() != &CompressPortably;
}

TSha256::TSha256(TEngine aEngine)
    : fCompress(aEngine == TEngine::Fastest ? FastestCompress() : &CompressPortably),
      fState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}
{
}

void TSha256::Add(const void* aData, size_t aSize)
{
    // An empty piece may come without a buffer (an empty vector's data()).
    if (aSize == 0) return;
    const auto* bytes = static_cast<const uint8_t*>(aData);
    fTotal += aSize;
    if (fPendingSize > 0) {
        const size_t taken = std::min(aSize, fPending.size() - fPendingSize);
        std::memcpy(fPending.data() + fPendingSize, bytes, taken);
        fPendingSize += taken;
        bytes += taken;
        aSize -= taken;
        if (fPendingSize < fPending.size()) return;
        fCompress(fState.data(), fPending.data(), 1);
        fPendingSize = 0;
    }
    const size_t blocks = aSize / 64;
    fCompress(fState.data(), bytes, blocks);
    bytes += blocks * 64;
    aSize -= blocks * 64;
    std::memcpy(fPending.data(), bytes, aSize);
    fPendingSize = aSize;
}

TSha256::TDigest TSha256::Finish()
{
    const uint64_t bits = fTotal * 8;
    const uint8_t one = 0x80;
    Add(&one, 1);
    const uint8_t zero = 0;
    while (fPendingSize != 56) Add(&zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    Add(length, 8);
    TDigest digest;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(fState[i] >> (24 - 8 * j));
    return digest;
}

TSha256::TDigest TSha256::Of(const void* aData, size_t aSize, TEngine aEngine)
{
    TSha256 hash(aEngine);
    hash.Add(aData, aSize);
    return hash.Finish();
}

std::string TSha256::Hex(const TDigest& aDigest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : aDigest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}
