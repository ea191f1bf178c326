// Checksums, hashing, key derivation and the platform AES backend.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <random>

#include "crypto/AesCbc.h"
#include "crypto/AesNiDecryptor.h"
#ifdef _WIN32
#include "crypto/CngCbcDecryptor.h"
#endif
#include "streams/CpuFeatures.h"
#include "streams/Crc32.h"
#include "crypto/KeyDerivation.h"
#include "crypto/Sha1.h"
#include "support/MiniJson.h"
#include "support/TestFiles.h"

namespace {

// Reads two hex digits at a time and stops when fewer than two remain, so an odd trailing digit is
// dropped and an empty string gives an empty vector.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Works on any byte range, vector or std::array alike, and writes the high nibble first in
// lowercase, so 0x3c becomes "3c" and the results compare directly with the lowercase expected
// strings below.
template <class Bytes>
std::string toHex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) s += digits[b >> 4], s += digits[b & 15];
    return s;
}

// Copies the decoded bytes into a zero-initialised Salt, so any bytes not supplied stay zero; the
// tests here pass 16 hex digits, that is 8 bytes.
rar::Salt saltFromHex(const std::string& hex) {
    rar::Salt salt{};
    auto bytes = fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), salt.begin());
    return salt;
}

TEST(Crc32, CheckValueAndAnySplitOfTheInput) {
    const std::string text = "123456789";
    // 0xCBF43926 is the well-known CRC-32 check value for "123456789", so this one comparison pins
    // the polynomial, the all-ones start and the final inversion together.
    EXPECT_EQ(rar::Crc32::of(text.data(), text.size()), 0xCBF43926u);
    const std::string longer = "The quick brown fox jumps over the lazy dog";  // several 8-byte steps and a tail
    EXPECT_EQ(rar::Crc32::of(longer.data(), longer.size()), 0x414FA339u);
    // The word-at-a-time loop and the byte tail must agree wherever the input is cut.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // A fresh state for each cut; cut 0 and cut 9 give an empty update on one side, which must
        // leave the checksum untouched.
        rar::Crc32 crc;
        crc.update(text.data(), cut);
        crc.update(text.data() + cut, text.size() - cut);
        EXPECT_EQ(crc.value(), 0xCBF43926u) << "cut at " << cut;
    }
}

// The checksum one bit at a time, as the polynomial defines it.
std::uint32_t crcBitwise(const std::uint8_t* p, std::size_t size) {
    // Starts from all ones, xors each byte into the low bits and shifts eight times, xoring in the
    // reflected polynomial whenever a 1 bit falls out, then inverts; with no tables or wide steps
    // it serves as the reference for every path of Crc32.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

// A fixed seed gives the same bytes on every run, so a failure repeats; each byte keeps the low 8
// bits of one 32-bit draw.
std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = std::uint8_t(random());
    return bytes;
}

// Large pieces take the carry-less multiplication where the processor has it: every
// length around its 64- and 16-byte steps, at every alignment, and a running checksum
// whose pieces switch between that path and the tables.
TEST(Crc32, LargePiecesAgreeWithTheBitwiseDefinition) {
    // Only a note, not a skip: without the instructions the same sizes still check the table path.
    if (!rar::cpuFeatures().pclmul) std::cout << "[ NOTE ] no carry-less multiplication here: tables only\n";
    // The 64 spare bytes keep the largest read in range: offset 15 plus size 4096 ends at 4111 of
    // 4160.
    const auto bytes = randomBytes(4096 + 64, 7);
    // Offsets 0, 3, 6, 9, 12 and 15 give unaligned starts, and the sizes sit one below, at and one
    // above multiples of 16 and 64.
    for (std::size_t offset = 0; offset < 16; offset += 3)
        for (std::size_t size : {255u, 256u, 257u, 271u, 272u, 319u, 320u, 336u, 1000u, 1024u, 4093u, 4096u})
            EXPECT_EQ(rar::Crc32::of(bytes.data() + offset, size), crcBitwise(bytes.data() + offset, size))
                << "offset " << offset << ", size " << size;
    // The pieces add up to 2049 bytes, so the reference below covers exactly what was fed; small
    // pieces between large ones make the state pass from one path to the other and back.
    rar::Crc32 running;
    std::size_t at = 0;
    for (std::size_t piece : {3u, 300u, 17u, 1024u, 5u, 700u}) {
        running.update(bytes.data() + at, piece);
        at += piece;
    }
    EXPECT_EQ(running.value(), crcBitwise(bytes.data(), at));
}

TEST(Sha1, StandardVectors) {
    struct Case { std::string input, digest; };
    // The 56-byte input leaves no room in its block for the 0x80 pad byte and the 8-byte length,
    // so padding spills into a second block; the empty input checks finish with nothing hashed.
    for (const Case& c : {Case{"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
                          Case{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                               "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
                          Case{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"}}) {
        rar::Sha1 sha;
        sha.update(c.input.data(), c.input.size());
        EXPECT_EQ(toHex(sha.finish()), c.digest) << c.input;
    }
}

TEST(Sha1, WriteBackChangesOnlyBlocksHashedStraightFromTheInput) {
    std::vector<std::uint8_t> buffer(200);
    // 200 bytes of 0 to 199 fit in uint8_t without wrapping, and the copy in original keeps the
    // unmodified input for hashing and comparison.
    std::iota(buffer.begin(), buffer.end(), std::uint8_t(0));
    const auto original = buffer;
    // plain hashes the untouched copy, while quirky hashes buffer and may write into it: 200 bytes
    // make three full 64-byte blocks and an 8-byte tail.
    rar::Sha1 plain, quirky;
    plain.update(original.data(), original.size());
    quirky.updateWithWriteBack(buffer.data(), buffer.size());
    EXPECT_EQ(toHex(plain.finish()), toHex(quirky.finish()));  // the digest itself is standard
    auto same = [&](std::size_t from, std::size_t to) {
        return std::equal(buffer.begin() + from, buffer.begin() + to, original.begin() + from);
    };
    EXPECT_TRUE(same(0, 64)) << "first block goes through the context's buffer";
    // The second and third blocks must have been overwritten in place, which shows they were
    // hashed straight from the caller's memory.
    EXPECT_FALSE(same(64, 128));
    EXPECT_FALSE(same(128, 192));
    EXPECT_TRUE(same(192, 200)) << "the partial tail is only buffered";
}

// Each non-blank JSON line gives a password and salt and the expected key and IV in lowercase hex;
// a file that cannot be opened yields no lines at all, which the count check at the end turns into
// a failure instead of a silent pass.
TEST(KeyDerivation, VectorsOfTheOriginalArchiver) {
    fs::path fixtures = rartest::sharedFixtures();
    if (fixtures.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR;
    std::ifstream in(fixtures / "kdf-vectors.jsonl");
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto v = rartest::parseJson(line);
        auto k = rar::deriveRar29Key(v["password"].string, saltFromHex(v["salt"].string));
        EXPECT_EQ(toHex(k.key), v["key"].string) << v["password"].string;
        EXPECT_EQ(toHex(k.iv), v["iv"].string) << v["password"].string;
        ++count;
    }
    EXPECT_GE(count, 4);
}

// Short passwords never reach the write-back path; these vectors (encrypted end blocks
// from public password-recovery test data) check the plain derivation and AES together.
TEST(KeyDerivation, ShortPasswordsDecryptKnownEndBlocks) {
    struct Case { std::string password, salt, cipher; };
    for (const Case& c : {Case{"test", "b109105f5fe0b899", "d4f96690b1a8fe1f120b0290a85a2121"},
                          Case{"1234", "42ff7e92f24fb2f8", "9d8516c8c847f1b941a0feef064aaf0d"}}) {
        // Both salts are 8 bytes, and each derived key and IV decrypt one 16-byte block, which
        // must give the same known plaintext for both passwords.
        auto k = rar::deriveRar29Key(c.password, saltFromHex(c.salt));
        auto block = fromHex(c.cipher);
        rar::AesCbc(rar::AesCbc::Direction::Decrypt, k.key, k.iv).process(block.data(), block.size());
        EXPECT_EQ(toHex(block), "c43d7b00400700000000000000000000") << c.password;
    }
}

TEST(AesCbc, NistVectorInOneCallOrChainedOverTwo) {
    std::array<std::uint8_t, 16> key, iv;
    auto k = fromHex("2b7e151628aed2a6abf7158809cf4f3c"), v = fromHex("000102030405060708090a0b0c0d0e0f");
    std::copy(k.begin(), k.end(), key.begin());
    std::copy(v.begin(), v.end(), iv.begin());
    const auto plain = fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const std::string cipher = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2";

    // One call over both 32 bytes is the reference for the chained run below.
    auto once = plain;
    rar::AesCbc(rar::AesCbc::Direction::Encrypt, key, iv).process(once.data(), once.size());
    EXPECT_EQ(toHex(once), cipher);

    auto chained = plain;
    // The second call must take the first call's last ciphertext block as its IV, so the chaining
    // state has to carry over between calls for the result to match the single call.
    rar::AesCbc enc(rar::AesCbc::Direction::Encrypt, key, iv);
    enc.process(chained.data(), 16);
    enc.process(chained.data() + 16, 16);
    EXPECT_EQ(toHex(chained), cipher);

    // A new decryptor started from the same IV undoes the two chained pieces and gives back the
    // plaintext.
    rar::AesCbc dec(rar::AesCbc::Direction::Decrypt, key, iv);
    dec.process(chained.data(), 16);
    dec.process(chained.data() + 16, 16);
    EXPECT_EQ(chained, plain);
}

// The decryption with the processor's AES instructions against the published vector and
// against the platform library's encryption, in pieces that cut its four-block steps.
TEST(AesNiDecryptor, NistVectorAndThePlatformsEncryptionInUnevenPieces) {
    if (!rar::AesNiDecryptor::available()) GTEST_SKIP() << "the processor has no AES instructions";
    std::array<std::uint8_t, 16> key, iv;
    auto k = fromHex("2b7e151628aed2a6abf7158809cf4f3c"), v = fromHex("000102030405060708090a0b0c0d0e0f");
    std::copy(k.begin(), k.end(), key.begin());
    std::copy(v.begin(), v.end(), iv.begin());
    // Four blocks, 64 bytes, fill exactly one four-block step of the decryptor.
    auto vector = fromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                          "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    rar::AesNiDecryptor(key, iv).process(vector.data(), vector.size());
    EXPECT_EQ(toHex(vector), "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                             "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");

    // 16000 bytes are 1000 blocks, encrypted in one go by the portable AesCbc.
    const auto plain = randomBytes(16 * 1000, 11);
    auto data = plain;
    rar::AesCbc(rar::AesCbc::Direction::Encrypt, key, iv).process(data.data(), data.size());
    rar::AesNiDecryptor decryptor(key, iv);
    std::size_t at = 0;
    // The pieces add up to 1000 blocks, which the assertion below confirms; 1, 3, 5 and 913 are
    // not multiples of four, so pieces often end in the middle of a step and the chain must carry
    // on across calls.
    for (std::size_t blocks : {1u, 3u, 4u, 5u, 8u, 2u, 64u, 913u}) {
        decryptor.process(data.data() + at, 16 * blocks);
        at += 16 * blocks;
    }
    ASSERT_EQ(at, data.size());
    EXPECT_EQ(data, plain);
}

#ifdef _WIN32
// CNG's decryption for processors without AES instructions splits large pieces between
// two threads: the halves must chain as one, piece after piece, whatever the sizes.
TEST(CngCbcDecryptor, LargePiecesSplitBetweenTwoThreadsChainAsOne) {
    // Aggregate initialisation zeroes the unlisted bytes of key and IV.
    std::array<std::uint8_t, 16> key{9, 8, 7}, iv{1, 2, 3};
    const std::size_t split = rar::CngCbcDecryptor::kSplitSize;
    // Pieces just below, at, just above and at several multiples of the split size, between small
    // ones; the total is 6 split sizes plus 4192 bytes.
    const std::vector<std::size_t> pieces{16, split, 48, split + 16, 3 * split + 32, split - 16, 4096};
    std::size_t total = 0;
    for (std::size_t piece : pieces) total += piece;
    const auto plain = randomBytes(total, 13);
    auto data = plain;
    rar::AesCbc(rar::AesCbc::Direction::Encrypt, key, iv).process(data.data(), data.size());
    rar::CngCbcDecryptor decryptor(key, iv);
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        decryptor.process(data.data() + at, piece);
        at += piece;
    }
    EXPECT_TRUE(data == plain);
}
#endif

}  // namespace
