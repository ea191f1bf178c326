#include "Keltrix.Vcl.Utils/Sha256Hardware.h"
#include "Keltrix.Vcl.Utils/Sha256Rounds.h"

#if defined(__i386__) || defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

#define SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

namespace {

// The instructions keep the state as two registers, A B E F and C D G H (high
// to low); the message words are big-endian.
SHA_TARGET void CompressWithShaInstructions(uint32_t* aState, const uint8_t* aData, size_t aBlocks)
{
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aState)), 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aState + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);

    for (; aBlocks > 0; --aBlocks, aData += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i words[4];
        for (int i = 0; i < 4; ++i)
            words[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aData + 16 * i)), byteSwap);
        // Unrolled, the four schedule registers stay in registers (half again as fast).
#pragma GCC unroll 16
        for (int group = 0; group < 16; ++group) {
            __m128i& current = words[group % 4];
            if (group >= 4) {
                // The next four schedule words from the sixteen before them.
                const __m128i& next = words[(group + 1) % 4];
                const __m128i& twoOn = words[(group + 2) % 4];
                const __m128i& previous = words[(group + 3) % 4];
                current = _mm_sha256msg1_epu32(current, next);
                current = _mm_add_epi32(current, _mm_alignr_epi8(previous, twoOn, 4));
                current = _mm_sha256msg2_epu32(current, previous);
            }
            const __m128i message =
                _mm_add_epi32(current, _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256Round + 4 * group)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(message, 0x0E));
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(aState), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(aState + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace

bool Sha256HardwareSupported()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c & bit_SSSE3) != 0;
    const bool sse41 = (c & bit_SSE4_1) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    const bool sha = (b & bit_SHA) != 0;
    return ssse3 && sse41 && sha;
}

TSha256::TCompress Sha256HardwareCompress()
{
    return &CompressWithShaInstructions;
}

#else

bool Sha256HardwareSupported()
{
    return false;
}

TSha256::TCompress Sha256HardwareCompress()
{
    return nullptr;
}

#endif
