/*
 * Decrypts AES-128-CBC in place with the x86 AES instructions. The constructor expands the key
 * once into eleven decryption round keys and copies the IV into chain_. Each process() call runs
 * decryptCbc over whole blocks, which stores the last ciphertext block back into chain_ so the
 * next call continues the chain. The intrinsics are compiled only for x86 targets, so they run
 * only after available() has confirmed the processor has them. On other targets the class reports
 * itself unavailable and its constructor always throws.
 */
#include "crypto/AesNiDecryptor.h"

#include <stdexcept>

#include "streams/CpuFeatures.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#include <wmmintrin.h>
#define RAR_AES_NI 1
// The target attribute lets only the marked functions use SSE2 and AES instructions while the rest
// of the build stays generic. That is why the constructor checks available() before calling any of
// them.
#define RAR_AES_TARGET __attribute__((target("sse2,aes")))
#endif

namespace rar {

#ifdef RAR_AES_NI
namespace {

// One step of the AES-128 key schedule: `assist` is aeskeygenassist of the previous
// round key with this round's constant.
RAR_AES_TARGET inline __m128i nextRoundKey(__m128i key, __m128i assist) {
    // aeskeygenassist leaves RotWord(SubWord(last word)) xor the round constant in its top lane;
    // this broadcasts it to all four lanes.
    assist = _mm_shuffle_epi32(assist, 0xFF);
    // The three shift-and-xor steps turn word j into the xor of words 0..j (word 3 becomes
    // w0^w1^w2^w3), the chaining of the key schedule.
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

// The round constant is an immediate operand, hence one line per round.
RAR_AES_TARGET void expandDecryptionKeys(const std::uint8_t* key, std::uint8_t (*out)[16]) {
    __m128i k[11];
    k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    k[1] = nextRoundKey(k[0], _mm_aeskeygenassist_si128(k[0], 0x01));
    k[2] = nextRoundKey(k[1], _mm_aeskeygenassist_si128(k[1], 0x02));
    k[3] = nextRoundKey(k[2], _mm_aeskeygenassist_si128(k[2], 0x04));
    k[4] = nextRoundKey(k[3], _mm_aeskeygenassist_si128(k[3], 0x08));
    k[5] = nextRoundKey(k[4], _mm_aeskeygenassist_si128(k[4], 0x10));
    k[6] = nextRoundKey(k[5], _mm_aeskeygenassist_si128(k[5], 0x20));
    k[7] = nextRoundKey(k[6], _mm_aeskeygenassist_si128(k[6], 0x40));
    k[8] = nextRoundKey(k[7], _mm_aeskeygenassist_si128(k[7], 0x80));
    k[9] = nextRoundKey(k[8], _mm_aeskeygenassist_si128(k[8], 0x1B));
    k[10] = nextRoundKey(k[9], _mm_aeskeygenassist_si128(k[9], 0x36));
    // The equivalent inverse cipher: the encryption keys backwards, the inner ones
    // passed through InvMixColumns.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0]), k[10]);
    // out[i] takes k[10-i], so out[1] is k[9] and out[9] is k[1].
    for (int i = 1; i < 10; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out[i]), _mm_aesimc_si128(k[10 - i]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[10]), k[0]);
}

RAR_AES_TARGET inline __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

RAR_AES_TARGET inline void store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

RAR_AES_TARGET void decryptCbc(const std::uint8_t (*keys)[16], std::uint8_t* chainBytes, std::uint8_t* data,
                               std::size_t blocks) {
    // chain is the ciphertext block before data[0]: the IV on the first call, the previous call's
    // last block afterwards.
    __m128i chain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chainBytes));
    std::size_t i = 0;
    // Four blocks at a time: the instructions of independent blocks overlap, and four
    // states and their ciphertexts still fit the eight registers of 32-bit code.
    for (; i + 4 <= blocks; i += 4) {
        // All four ciphertexts are loaded before any store, because the output overwrites them in
        // place yet c0..c2 are the next blocks' chaining values.
        const __m128i c0 = load(data + 16 * i), c1 = load(data + 16 * (i + 1));
        const __m128i c2 = load(data + 16 * (i + 2)), c3 = load(data + 16 * (i + 3));
        const __m128i k0 = load(keys[0]);
        // The initial AddRoundKey uses keys[0], which is the last encryption round key.
        __m128i s0 = _mm_xor_si128(c0, k0), s1 = _mm_xor_si128(c1, k0);
        __m128i s2 = _mm_xor_si128(c2, k0), s3 = _mm_xor_si128(c3, k0);
        for (int r = 1; r < 10; ++r) {
            const __m128i k = load(keys[r]);
            s0 = _mm_aesdec_si128(s0, k);
            s1 = _mm_aesdec_si128(s1, k);
            s2 = _mm_aesdec_si128(s2, k);
            s3 = _mm_aesdec_si128(s3, k);
        }
        const __m128i k10 = load(keys[10]);
        s0 = _mm_aesdeclast_si128(s0, k10);
        s1 = _mm_aesdeclast_si128(s1, k10);
        s2 = _mm_aesdeclast_si128(s2, k10);
        s3 = _mm_aesdeclast_si128(s3, k10);
        // Each plaintext is the decrypted block xor the previous ciphertext: the first block uses
        // chain, the others the loaded c0..c2.
        store(data + 16 * i, _mm_xor_si128(s0, chain));
        store(data + 16 * (i + 1), _mm_xor_si128(s1, c0));
        store(data + 16 * (i + 2), _mm_xor_si128(s2, c1));
        store(data + 16 * (i + 3), _mm_xor_si128(s3, c2));
        chain = c3;
    }
    // Handles the 0 to 3 leftover blocks; for example, 6 blocks give one group of four above, then
    // two here.
    for (; i < blocks; ++i) {
        const __m128i c = load(data + 16 * i);
        __m128i s = _mm_xor_si128(c, load(keys[0]));
        for (int r = 1; r < 10; ++r) s = _mm_aesdec_si128(s, load(keys[r]));
        s = _mm_aesdeclast_si128(s, load(keys[10]));
        store(data + 16 * i, _mm_xor_si128(s, chain));
        chain = c;
    }
    // Written back so the next process() call continues the chain.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chainBytes), chain);
}

}  // namespace

bool AesNiDecryptor::available() { return cpuFeatures().aes; }

AesNiDecryptor::AesNiDecryptor(const std::array<std::uint8_t, 16>& key, const std::array<std::uint8_t, 16>& iv) {
    if (!available()) throw std::logic_error("the processor has no AES instructions");
    expandDecryptionKeys(key.data(), roundKeys_);
    for (int i = 0; i < 16; ++i) chain_[i] = iv[std::size_t(i)];
}

void AesNiDecryptor::process(std::uint8_t* data, std::size_t size) {
    // A size of zero decrypts nothing and leaves chain_ unchanged.
    if (size % 16 != 0) throw std::logic_error("AES-CBC needs whole blocks");
    decryptCbc(roundKeys_, chain_, data, size / 16);
}

#else

bool AesNiDecryptor::available() { return false; }

AesNiDecryptor::AesNiDecryptor(const std::array<std::uint8_t, 16>&, const std::array<std::uint8_t, 16>&) {
    throw std::logic_error("the processor has no AES instructions");
}

// Never runs, since no object can exist when the constructor always throws.
void AesNiDecryptor::process(std::uint8_t*, std::size_t) {}

#endif

}  // namespace rar
