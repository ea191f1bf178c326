#include "streams/Crc32.h"

#include <array>

#include "streams/CpuFeatures.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#include <wmmintrin.h>
#define RAR_CRC_CLMUL 1
#define RAR_CLMUL_TARGET __attribute__((target("sse2,pclmul")))
#endif

namespace rar {
namespace {

// Slicing-by-8 tables: the extractor checksums every byte of a 300 MB payload, eight
// bytes per step.
constexpr std::array<std::array<std::uint32_t, 256>, 8> makeTables() {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr auto kTables = makeTables();

std::uint32_t updateSliced(std::uint32_t c, const std::uint8_t* p, std::size_t size) {
    while (size >= 8) {
        c ^= std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
             std::uint32_t(p[3]) << 24;
        c = kTables[7][c & 0xFF] ^ kTables[6][(c >> 8) & 0xFF] ^ kTables[5][(c >> 16) & 0xFF] ^
            kTables[4][c >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        p += 8;
        size -= 8;
    }
    while (size--) c = kTables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

#ifdef RAR_CRC_CLMUL
// Carry-less multiplication folds the data 64 bytes per step into four 128-bit
// remainders (multiplied by powers of x modulo the polynomial, constants for the
// reflected bit order), then into one, which stands for all bytes folded so far: its
// 16 bytes checksummed from a zero register give the register after them.
RAR_CLMUL_TARGET inline __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

RAR_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i constants, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, constants, 0x00),
                                       _mm_clmulepi64_si128(x, constants, 0x11)),
                         next);
}

// At least 64 bytes; returns the register after the whole 16-byte blocks, the rest is
// left for the tables.
RAR_CLMUL_TARGET std::uint32_t updateFolded(std::uint32_t c, const std::uint8_t*& p, std::size_t& size) {
    const __m128i byFour = _mm_set_epi64x(0x1C6E41596, 0x154442BD4);
    const __m128i byOne = _mm_set_epi64x(0x0CCAA009E, 0x1751997D0);
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(c)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; p += 64, size -= 64) {
        x0 = fold(x0, byFour, load(p));
        x1 = fold(x1, byFour, load(p + 16));
        x2 = fold(x2, byFour, load(p + 32));
        x3 = fold(x3, byFour, load(p + 48));
    }
    __m128i x = fold(fold(fold(x0, byOne, x1), byOne, x2), byOne, x3);
    for (; size >= 16; p += 16, size -= 16) x = fold(x, byOne, load(p));
    alignas(16) std::uint8_t folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), x);
    return updateSliced(0, folded, sizeof folded);
}
#endif

}  // namespace

void Crc32::update(const void* data, std::size_t size) {
    auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t c = state_;
#ifdef RAR_CRC_CLMUL
    // Headers and short pieces stay with the tables.
    if (size >= 256 && cpuFeatures().pclmul) c = updateFolded(c, p, size);
#endif
    state_ = updateSliced(c, p, size);
}

std::uint32_t Crc32::of(const void* data, std::size_t size) {
    Crc32 crc;
    crc.update(data, size);
    return crc.value();
}

std::uint32_t Crc32::tableEntry(std::uint8_t byte) { return kTables[0][byte]; }

}  // namespace rar
