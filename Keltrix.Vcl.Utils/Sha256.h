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

    // How the blocks are hashed: with the processor's SHA instructions where
    // it has them (several times faster), else by the portable code.
    enum class TEngine { Fastest, Portable };
    // True when this processor has the SHA instructions that Fastest uses.
    static bool HardwareAvailable();

    explicit TSha256(TEngine aEngine = TEngine::Fastest);
    void Add(const void* aData, size_t aSize);
    // The digest of everything added; the object is not used afterwards.
    TDigest Finish();

    static TDigest Of(const void* aData, size_t aSize, TEngine aEngine = TEngine::Fastest);
    // Lower-case hexadecimal, 64 characters.
    static std::string Hex(const TDigest& aDigest);

    // Hashes aBlocks whole 64-byte blocks from aData into aState.
    using TCompress = void (*)(uint32_t* aState, const uint8_t* aData, size_t aBlocks);

private:
    TCompress fCompress;
    std::array<uint32_t, 8> fState;
    std::array<uint8_t, 64> fPending{};
    size_t fPendingSize = 0;
    uint64_t fTotal = 0;
};
