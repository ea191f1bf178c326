#pragma once
// SHA-256 (FIPS 180-4), fed in pieces of any size: the packer records the
// digest of every payload and the installer checks it before it writes one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TSha256 {
public:
    using TDigest = std::array<uint8_t, 32>;

    TSha256();
    void Add(const void* aData, size_t aSize);
    // The digest of everything added; the object is not used afterwards.
    TDigest Finish();

    static TDigest Of(const void* aData, size_t aSize);
    // Lower-case hexadecimal, 64 characters.
    static std::string Hex(const TDigest& aDigest);

private:
    void Block(const uint8_t* aBlock);

    std::array<uint32_t, 8> fState;
    std::array<uint8_t, 64> fPending{};
    size_t fPendingSize = 0;
    uint64_t fTotal = 0;
};
