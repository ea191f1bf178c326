/*
 * Computes one SHA-1 compression of a 64-byte block with the x86 SHA extension instructions; on
 * other targets the function still exists but throws std::logic_error. All 80 message-schedule
 * words are expanded into twenty 128-bit vectors before any round runs. Twenty calls of fourRounds
 * then step through the four round functions, five groups each, carrying abcd and the next e from
 * one call to the next. The five state words are updated in place, and the last sixteen schedule
 * words can be copied out.
 */
#include "crypto/Sha1Ni.h"

#include <stdexcept>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define RAR_SHA_NI 1
// Enables these instruction sets only for the functions marked with it, so the rest of the program
// builds without them; per the header, callers run this only where cpuFeatures().sha holds.
#define RAR_SHA_TARGET __attribute__((target("sse2,ssse3,sha")))
#endif

namespace rar {

#ifdef RAR_SHA_NI
namespace {

// Four rounds with round function F; `abcd` and `e` go on to the next four.
template <int F>
RAR_SHA_TARGET inline void fourRounds(__m128i& abcd, __m128i& e, __m128i& before, __m128i nextWords, bool last) {
    // `before` keeps abcd from the start of the group: sha1nexte rotates its lane a into the e of
    // the next group and adds the next four schedule words.
    before = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e, F);
    // The last group has no following words, so the caller derives the final e from `before`
    // instead.
    if (!last) e = _mm_sha1nexte_epu32(before, nextWords);
}

}  // namespace

RAR_SHA_TARGET void sha1NiTransform(std::uint32_t* state, const std::uint8_t* block, std::uint8_t* writeBack) {
    // Words in big-endian order, W[t] in the highest lane of its group of four.
    const __m128i byteOrder = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // w[g] holds W[4g..4g+3], so twenty vectors cover all 80 words.
    __m128i w[20];
    for (int g = 0; g < 4; ++g)
        w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * g)), byteOrder);
    // W[t] = rol1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]), four words per step.
    for (int g = 4; g < 20; ++g)
        w[g] = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(w[g - 4], w[g - 3]), w[g - 2]), w[g - 1]);

    const __m128i abcdStart = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    // e goes in the highest lane with the other lanes zero; it is added to w[0] to seed the first
    // group.
    const __m128i eStart = _mm_set_epi32(int(state[4]), 0, 0, 0);
    __m128i abcd = abcdStart, e = _mm_add_epi32(eStart, w[0]), before = abcd;
    // Group k takes w[k] through e; each round function 0 to 3 covers five groups, which is 20
    // rounds.
    fourRounds<0>(abcd, e, before, w[1], false);
    fourRounds<0>(abcd, e, before, w[2], false);
    fourRounds<0>(abcd, e, before, w[3], false);
    fourRounds<0>(abcd, e, before, w[4], false);
    fourRounds<0>(abcd, e, before, w[5], false);
    fourRounds<1>(abcd, e, before, w[6], false);
    fourRounds<1>(abcd, e, before, w[7], false);
    fourRounds<1>(abcd, e, before, w[8], false);
    fourRounds<1>(abcd, e, before, w[9], false);
    fourRounds<1>(abcd, e, before, w[10], false);
    fourRounds<2>(abcd, e, before, w[11], false);
    fourRounds<2>(abcd, e, before, w[12], false);
    fourRounds<2>(abcd, e, before, w[13], false);
    fourRounds<2>(abcd, e, before, w[14], false);
    fourRounds<2>(abcd, e, before, w[15], false);
    fourRounds<3>(abcd, e, before, w[16], false);
    fourRounds<3>(abcd, e, before, w[17], false);
    fourRounds<3>(abcd, e, before, w[18], false);
    fourRounds<3>(abcd, e, before, w[19], false);
    // With `last` set, nextWords is not read.
    fourRounds<3>(abcd, e, before, w[19], true);
    // sha1nexte of the last `before` with eStart gives that lane a rotated plus the starting e,
    // which is the new e already added to the old one.
    e = _mm_sha1nexte_epu32(before, eStart);
    abcd = _mm_shuffle_epi32(_mm_add_epi32(abcd, abcdStart), 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), abcd);
    // A 12-byte shift moves the highest lane to the lowest so that it can be extracted.
    state[4] = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(e, 12)));
    if (writeBack) {
        // W[64..79], each little-endian, in order.
        for (int g = 16; g < 20; ++g)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(writeBack + 16 * (g - 16)), _mm_shuffle_epi32(w[g], 0x1B));
    }
}

#else

void sha1NiTransform(std::uint32_t*, const std::uint8_t*, std::uint8_t*) {
    throw std::logic_error("the processor has no SHA instructions");
}

#endif

}  // namespace rar
