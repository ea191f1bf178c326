// The 1.5 algorithm and the ciphers from before AES. Streams and archives the tests make
// are checked against the official decoder (node-unrar-js): random bit streams, which the
// 1.5 decoder reads as a mix of everything it knows, decoded by us and by it, solid ones
// too; entries encrypted with each old cipher, which it must decrypt to the original. The
// real archives of the shared fixtures must extract byte-exact, and a wrong password must
// never pass as a good file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include "ScratchFolder.h"
#include "crypto/OldCiphers.h"
#include "format/ArchiveReader.h"
#include "streams/CheckedSink.h"
#include "streams/RarError.h"
#include "support/ArchiveContents.h"
#include "support/ArchiveBuilder.h"
#include "support/MiniJson.h"
#include "support/OfficialDecoder.h"
#include "support/PackedStream.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"
#include "unpack/Unpacker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Random bytes whose bits are ones with the given probability (per mille): a bias moves
// the decoder towards short or long codes, so towards other symbols and modes.
Bytes biasedBits(std::mt19937& gen, std::size_t size, int onesPerMille) {
    std::bernoulli_distribution one(onesPerMille / 1000.0);
    Bytes bytes(size);
    for (auto& b : bytes)
        for (int i = 0; i < 8; ++i) b = std::uint8_t(b << 1 | (one(gen) ? 1 : 0));
    return bytes;
}

// Packed bytes that our 1.5 decoder turns into `size` bytes without an error (random
// streams now and then hold a code the format forbids; those are drawn again), and what
// it made of them. `unpacker` goes on from the entry before when `solid` is set.
struct DecodedStream {
    Bytes packed, original;
};
DecodedStream decodableStream(std::mt19937& gen, rar::Unpacker& unpacker, std::size_t size, int onesPerMille,
                              bool solid, std::unique_ptr<rar::Unpacker>& fresh) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        Bytes packed = biasedBits(gen, size + 4096, onesPerMille);
        // A failed attempt leaves the decoder's state changed: a solid entry is tried on
        // a copy of the stream so far (replayed by the caller), a first entry anew.
        auto trial = solid ? nullptr : rar::makeUnpacker(15, 0x10000);
        rar::Unpacker& target = solid ? unpacker : *trial;
        rartest::MemoryInput in(packed);
        rar::VectorSink out;
        try {
            target.unpack(in, out, size, solid);
        } catch (const rar::RarError&) {
            if (solid) return {};  // the caller starts the solid pair again
            continue;
        }
        if (!solid) fresh = std::move(trial);
        return {packed, out.bytes};
    }
    ADD_FAILURE() << "no decodable stream found";
    return {};
}

using rartest::extractedContents;

// The official decoder fails an entry whose last match runs past its size, which an
// archiver never writes but a random stream mostly does. The size it accepts, within a
// match length of ours, is found by trying the sizes downward; it must then extract
// every entry as we do. 0 when no size passes; nullopt when it cannot run here.
using ArchiveOfSize = std::function<Bytes(std::size_t lastSize)>;
std::optional<std::size_t> officialAcceptedSize(const fs::path& folder, const ArchiveOfSize& archiveOfSize,
                                                std::vector<Bytes> expected, const std::string& password) {
#ifdef _WIN32
    (void)folder, (void)archiveOfSize, (void)expected, (void)password;
    return std::nullopt;
#else
    if (!rartest::officialDecoderInstalled()) return std::nullopt;
    const Bytes full = expected.back();
    constexpr std::size_t kLongestMatch = 300;
    std::vector<fs::path> candidates;
    for (std::size_t size = full.size(); size > 0 && size + kLongestMatch > full.size(); --size) {
        candidates.push_back(folder / ("size-" + std::to_string(size) + ".rar"));
        rartest::writeFileBytes(candidates.back(), archiveOfSize(size));
    }
    rartest::Json result = rartest::firstOfficiallyAccepted(candidates, password);
    for (const auto& c : candidates) fs::remove(c);
    if (result.isNull()) return std::nullopt;
    if (result["index"].number < 0) return 0;
    const std::size_t size = full.size() - std::size_t(result["index"].number);
    expected.back().assign(full.begin(), full.begin() + std::ptrdiff_t(size));
    EXPECT_EQ(result["entries"].array.size(), expected.size());
    for (std::size_t i = 0; i < expected.size() && i < result["entries"].array.size(); ++i)
        EXPECT_EQ(result["entries"].array[i]["sha256"].string, rartest::sha256Hex(expected[i])) << "entry " << i;
    return size;
#endif
}

// Clears the solid flag of every file header: archives before format 2.0 are solid by
// their main header's flag alone.
void clearEntrySolidFlags(Bytes& archive) {
    const auto blocks = rartest::blockOffsets(archive);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (archive[blocks[i] + 2] != 0x74) continue;
        archive[blocks[i] + 3] &= std::uint8_t(~0x10);
        rartest::setHeaderCrc(archive, blocks[i]);
    }
}

TEST(Unpack15, RandomStreamsDecodeAsTheOfficialDecoderDecodesThem) {
    test_support::ScratchFolder scratch;
    const struct {
        const char* name;
        int onesPerMille;
    } cases[] = {{"even", 500}, {"more-zeros", 400}, {"mostly-zeros", 300}};
    bool official = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 gen(unsigned(c.onesPerMille * 7 + 1));
        std::unique_ptr<rar::Unpacker> used;
        DecodedStream s = decodableStream(gen, *rar::makeUnpacker(15, 0x10000), 20000, c.onesPerMille, false, used);
        ASSERT_EQ(s.original.size(), 20000u);
        auto archiveOfSize = [&](std::size_t size) {
            Bytes prefix(s.original.begin(), s.original.begin() + std::ptrdiff_t(size));
            return rartest::compressedArchive({{c.name, s.packed, prefix}}, 15, 0x33, false);
        };
        EXPECT_EQ(extractedContents(archiveOfSize(s.original.size()), ""), std::vector<Bytes>{s.original});
        auto accepted = officialAcceptedSize(scratch.Root(), archiveOfSize, {s.original}, "");
        if (!accepted) {
            official = false;
        } else {
            EXPECT_GT(*accepted, 0u) << "the official decoder decodes the stream otherwise";
        }
    }
    if (!official) GTEST_SKIP() << "official decoder not available (run ./run deps; Node.js on the build machine)";
}

TEST(Unpack15, SolidEntriesGoOnWithTheStateOfTheEntryBefore) {
    test_support::ScratchFolder scratch;
    std::mt19937 gen(15);
    for (bool entryFlags : {true, false}) {
        SCOPED_TRACE(entryFlags ? "entries marked solid" : "only the archive marked solid");
        // The first entry is cut where the official decoder accepts it, so that the
        // second starts where both decoders stand.
        std::unique_ptr<rar::Unpacker> first;
        DecodedStream one = decodableStream(gen, *rar::makeUnpacker(15, 0x10000), 8000, 500, false, first);
        auto archiveOf = [&](const std::vector<rartest::CompressedEntry>& entries) {
            Bytes archive = rartest::compressedArchive(entries, 15, 0x33, true);
            if (!entryFlags) clearEntrySolidFlags(archive);
            return archive;
        };
        auto firstOfSize = [&](std::size_t size) {
            return archiveOf({{"first.bin", one.packed, Bytes(one.original.begin(), one.original.begin() + std::ptrdiff_t(size))}});
        };
        auto firstSize = officialAcceptedSize(scratch.Root(), firstOfSize, {one.original}, "");
        if (!firstSize) GTEST_SKIP() << "official decoder not available (run ./run deps; Node.js on the build machine)";
        ASSERT_GT(*firstSize, 0u);
        one.original.resize(*firstSize);

        DecodedStream two;
        for (int attempt = 0; attempt < 100 && two.packed.empty(); ++attempt) {
            auto unpacker = rar::makeUnpacker(15, 0x10000);
            rartest::MemoryInput in(one.packed);
            rar::DiscardingSink nothing;
            unpacker->unpack(in, nothing, one.original.size(), false);
            std::unique_ptr<rar::Unpacker> unused;
            two = decodableStream(gen, *unpacker, 8000, 500, true, unused);
        }
        ASSERT_FALSE(two.packed.empty());
        auto pairOfSize = [&](std::size_t size) {
            return archiveOf({{"first.bin", one.packed, one.original},
                              {"second.bin", two.packed, Bytes(two.original.begin(), two.original.begin() + std::ptrdiff_t(size))}});
        };
        EXPECT_EQ(extractedContents(pairOfSize(two.original.size()), ""), (std::vector<Bytes>{one.original, two.original}));
        auto secondSize = officialAcceptedSize(scratch.Root(), pairOfSize, {one.original, two.original}, "");
        ASSERT_TRUE(secondSize.has_value());
        EXPECT_GT(*secondSize, 0u) << "the official decoder decodes the second entry otherwise";
    }
}

// The cipher of an unpack version applied in the encrypting direction.
Bytes encryptFor(int version, const std::string& password, Bytes data) {
    if (version == 13) {
        // Decrypting subtracts a key stream; decrypting zeros gives its negation.
        Bytes stream(data.size(), 0);
        rar::Rar13Cipher(password).decrypt(stream.data(), stream.size());
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(data[i] - stream[i]);
    } else if (version == 15) {
        rar::Rar15Cipher(password).decrypt(data.data(), data.size());  // an xor: its own inverse
    } else {
        data.resize((data.size() + 15) / 16 * 16, 0);
        rar::Rar20Cipher(password).encrypt(data.data(), data.size());
    }
    return data;
}

TEST(OldCiphers, EntriesWeEncryptTheOfficialDecoderDecryptsAndSoDoWe) {
    test_support::ScratchFolder scratch;
    std::mt19937 gen(1320);
    Bytes text;
    for (const char* c = "Customs declaration 2026, line after line. "; *c; ++c) text.push_back(std::uint8_t(*c));
    Bytes plain;
    for (int i = 0; i < 40; ++i) plain.insert(plain.end(), text.begin(), text.end());
    for (int i = 0; i < 3001; ++i) plain.push_back(std::uint8_t(gen()));  // not a multiple of 16
    const std::string password = "Pa55-w0rd with a long tail beyond sixteen bytes";

    // Stored entries under each cipher, and a 1.5-compressed one under the 1.5 cipher.
    std::unique_ptr<rar::Unpacker> used;
    DecodedStream compressed = decodableStream(gen, *rar::makeUnpacker(15, 0x10000), 8000, 500, false, used);
    const struct {
        const char* name;
        int version;
        int method;
        const Bytes& packed;
        const Bytes& original;
    } cases[] = {
        {"stored-13", 13, 0x30, plain, plain},
        {"stored-15", 15, 0x30, plain, plain},
        {"stored-20", 20, 0x30, plain, plain},
        {"stored-26", 26, 0x30, plain, plain},
        {"compressed-15", 15, 0x33, compressed.packed, compressed.original},
    };
    bool official = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes encrypted = encryptFor(c.version, password, c.packed);
        auto archiveOfSize = [&](std::size_t size) {
            Bytes prefix(c.original.begin(), c.original.begin() + std::ptrdiff_t(size));
            return rartest::compressedArchive({{c.name, encrypted, prefix, true}}, c.version, c.method, false);
        };
        Bytes archive = archiveOfSize(c.original.size());
        EXPECT_EQ(extractedContents(archive, password), std::vector<Bytes>{c.original});
        try {
            extractedContents(archive, "pa55-w0rd");
            ADD_FAILURE() << "a wrong password gave a file";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), rar::ErrorKind::WrongPassword) << e.what();
        }
        auto accepted = officialAcceptedSize(scratch.Root(), archiveOfSize, {c.original}, password);
        if (!accepted) {
            official = false;
        } else if (c.method == 0x30) {
            EXPECT_EQ(*accepted, c.original.size());  // no matches to cut: the whole entry passes
        } else {
            EXPECT_GT(*accepted, 0u) << "the official decoder decodes the stream otherwise";
        }
    }
    if (!official) GTEST_SKIP() << "official decoder not available (run ./run deps; Node.js on the build machine)";
}

TEST(OldCiphers, TheTwoZeroCipherDecryptsWhatItEncryptsAcrossBlocksAndPasswordLengths) {
    std::mt19937 gen(20);
    for (std::size_t length : {0u, 1u, 2u, 15u, 16u, 17u, 127u, 200u}) {
        std::string password;
        for (std::size_t i = 0; i < length; ++i) password.push_back(char('a' + i % 26));
        Bytes plain(64 * 3);
        for (auto& b : plain) b = std::uint8_t(gen());
        Bytes data = plain;
        rar::Rar20Cipher(password).encrypt(data.data(), data.size());
        EXPECT_NE(data, plain) << length;
        rar::Rar20Cipher(password).decrypt(data.data(), data.size());
        EXPECT_EQ(data, plain) << "password of " << length << " bytes";
    }
}

struct OldFixture {
    const char* folder;
    const char* archive;
    const char* password;
};

// Every entry of the old-format fixtures, byte-exact, as the official decoder lists them.
TEST(OldFormatFixtures, ExtractByteExact) {
    const OldFixture cases[] = {
        {"rar29", "sharpcompress-Rar15.rar", ""},
        {"rar", "rar15-comment.rar", ""},
        {"rar", "rar202-comment-psw.rar", "password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        fs::path dir = rartest::sharedFixtures(c.folder);
        if (dir.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR;
        rartest::Json expected;
        std::ifstream lines(dir / "expected.jsonl");
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            auto j = rartest::parseJson(line);
            if (j["archive"].string == c.archive) expected = j;
        }
        ASSERT_FALSE(expected.isNull());
        Bytes bytes = rartest::readFileBytes(dir / c.archive);
        rar::MemorySource source(bytes);
        rar::ArchiveReader reader(source, c.password);
        rar::ArchiveEntry entry;
        std::size_t files = 0, wanted = 0;
        for (const auto& e : expected["entries"].array) wanted += e["directory"].boolean ? 0 : 1;
        while (reader.nextEntry(entry)) {
            if (entry.directory) continue;
            rar::VectorSink sink;
            reader.extract(entry, sink);
            for (const auto& e : expected["entries"].array)
                if (e["name"].string == entry.name) {
                    EXPECT_EQ(rartest::sha256Hex(sink.bytes), e["sha256"].string) << entry.name;
                    ++files;
                }
        }
        EXPECT_EQ(files, wanted);
    }
}

TEST(OldFormatFixtures, AWrongPasswordIsAnErrorForEveryEntry) {
    fs::path dir = rartest::sharedFixtures("rar");
    if (dir.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR;
    Bytes bytes = rartest::readFileBytes(dir / "rar202-comment-psw.rar");
    for (const char* password : {"passwore", "Password", "pass", ""}) {
        SCOPED_TRACE(password);
        rar::MemorySource source(bytes);
        rar::ArchiveReader reader(source, password);
        rar::ArchiveEntry entry;
        int entries = 0;
        while (reader.nextEntry(entry)) {
            ++entries;
            rar::VectorSink sink;
            try {
                reader.extract(entry, sink);
                ADD_FAILURE() << entry.name << " extracted with a wrong password";
            } catch (const rar::RarError& e) {
                EXPECT_EQ(e.kind(), *password ? rar::ErrorKind::WrongPassword : rar::ErrorKind::MissingPassword)
                    << entry.name << ": " << e.what();
            }
        }
        EXPECT_EQ(entries, 2);
    }
}

}  // namespace
