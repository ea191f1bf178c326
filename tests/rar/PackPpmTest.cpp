// The archiver's PPM blocks: which entries get them, the escape byte and every byte value,
// model restarts, the second order tried at -m4/-m5, and archives of texts and programs at
// every method, solid and encrypted, read back by our decoder and the official one.
#include "ScratchFolder.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "format/ArchiveReader.h"
#include "format/ArchiveWriter.h"
#include "pack/EntryEncoder.h"
#include "pack/ppmd/PpmEntryEncoder.h"
#include "streams/ByteSource.h"
#include "streams/DataSink.h"
#include "support/ArchiveContents.h"
#include "support/ArchiveOf.h"
#include "support/OfficialDecoder.h"
#include "support/PackedStream.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"
#include "unpack/Unpacker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Text with structure beyond single words: sentences from a small grammar in two languages,
// numbered lines, the kind of text PPM models well and a plain word shuffle does not show.
Bytes prose(std::size_t size, unsigned seed) {
    static const char* subjects[] = {"The declarant ", "Декларант ", "The customs office ", "Таможенный орган ",
                                     "Each carrier ", "Перевозчик "};
    static const char* verbs[] = {"submits ", "подаёт ", "checks ", "проверяет ", "records ", "вносит "};
    static const char* objects[] = {"the goods declaration", "декларацию на товары", "the invoice value",
                                    "таможенную стоимость", "form ГТД-2", "the transit document"};
    static const char* endings[] = {".\n", "; ", ", and then ", ".\r\n", " (see article 104).\n"};
    std::mt19937 rng(seed);
    std::string s;
    unsigned line = 1;
    while (s.size() < size) {
        if (rng() % 7 == 0) s += std::to_string(line++) + ". ";
        s += subjects[rng() % std::size(subjects)];
        s += verbs[rng() % std::size(verbs)];
        s += objects[rng() % std::size(objects)];
        s += endings[rng() % std::size(endings)];
    }
    s.resize(size);
    return Bytes(s.begin(), s.end());
}

// Text in which every byte value occurs a few times, so the rarest byte (the escape byte)
// occurs too and must be sent as the escape and 1.
Bytes proseWithEveryByte(std::size_t size) {
    Bytes b = prose(size, 3);
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned k = 0; k < 3; ++k) b[(v * 7919u + k * 104729u) % b.size()] = std::uint8_t(v);
    return b;
}

Bytes elfProgram(std::size_t size) {
    std::mt19937 rng(5);
    Bytes b = {0x7F, 'E', 'L', 'F', 1, 1, 1, 0};
    while (b.size() < size) {
        b.push_back(rng() % 3 ? 0xE8 : std::uint8_t(rng() % 16));
        for (int i = 0; i < 3; ++i) b.push_back(std::uint8_t(rng() % 4));
    }
    b.resize(size);
    return b;
}

bool isPpmBlock(const Bytes& packed) { return !packed.empty() && (packed[0] & 0x80) != 0; }

// Encodes entries one after another with the archiver's encoder.
std::vector<Bytes> encodeEntries(rar::EntryEncoder& encoder, const std::vector<Bytes>& entries, bool solid) {
    std::vector<Bytes> packed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool continued = solid && i > 0;
        Bytes out;
        encoder.startEntry(continued);
        // In pieces of 256 KiB, as the archive writer hands them over.
        for (std::size_t at = 0; at < entries[i].size(); at += 256 * 1024)
            encoder.write(entries[i].data() + at, std::min<std::size_t>(256 * 1024, entries[i].size() - at), out);
        encoder.finishEntry(out);
        packed.push_back(out);
    }
    return packed;
}

}  // namespace

TEST(PackPpm, TextLooksLikeTextAndOtherDataDoesNot) {
    struct Case {
        const char* name;
        Bytes data;
        bool text;
    };
    Bytes fewControls = prose(50000, 1);
    for (std::size_t i = 0; i < 50; ++i) fewControls[i * 997] = 0x1B;  // escape sequences: one in a thousand
    Bytes manyControls = prose(50000, 1);
    for (std::size_t i = 0; i < 500; ++i) manyControls[i * 97] = 0;
    std::string cp1251 = "\xC4\xE5\xEA\xEB\xE0\xF0\xE0\xF6\xE8\xFF \xED\xE0 \xF2\xEE\xE2\xE0\xF0\xFB\r\n";
    const Case cases[] = {
        {"prose in UTF-8", prose(10000, 2), true},
        {"code page 1251", Bytes(cp1251.begin(), cp1251.end()), true},
        {"one letter", {'a'}, true},
        {"a few escape sequences", fewControls, true},
        {"zeros every hundred bytes", manyControls, false},
        {"program", elfProgram(20000), false},
        {"zeros", Bytes(1000, 0), false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rar::EntryEncoder::looksLikeText(c.data.data(), c.data.size()), c.text) << c.name;
    }
}

TEST(PackPpm, TheRarestByteIsTheEscape) {
    Bytes b = prose(5000, 4);
    EXPECT_EQ(rar::ppmd::PpmEntryEncoder::rarestByte(b.data(), b.size()), 0) << "a byte that never occurs";
    Bytes every = proseWithEveryByte(5000);
    const std::uint8_t e = rar::ppmd::PpmEntryEncoder::rarestByte(every.data(), every.size());
    EXPECT_EQ(std::count(every.begin(), every.end(), e), 3);
}

// Each entry's kind of block, by method and archive, and the round trip through our decoder.
TEST(PackPpm, TextsGetPpmBlocksFromMethod3InArchivesThatAreNotSolid) {
    const std::vector<Bytes> entries = {prose(30000, 5), elfProgram(30000), {}, {'x'}, {0}, proseWithEveryByte(60000)};
    const bool expectPpm[] = {true, false, false, true, false, true};
    struct Case {
        int method;
        bool solid;
        bool ppm;
    };
    const Case cases[] = {{1, false, false}, {2, false, false}, {3, false, true}, {4, false, true},
                          {5, false, true},  {3, true, false},  {5, true, false}};
    const auto decoder = rar::makeUnpacker(29, rar::Pack29::kDictionarySize);
    for (const Case& c : cases) {
        SCOPED_TRACE("-m" + std::to_string(c.method) + (c.solid ? " -s" : ""));
        rar::EntryEncoder encoder(c.method, c.solid);
        std::vector<Bytes> packed = encodeEntries(encoder, entries, c.solid);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(isPpmBlock(packed[i]), c.ppm && expectPpm[i]);
            EXPECT_EQ(packed[i].empty(), entries[i].empty());
            rartest::MemoryInput in(packed[i]);
            rar::VectorSink out;
            decoder->unpack(in, out, entries[i].size(), c.solid && i > 0);
            EXPECT_TRUE(out.bytes == entries[i]);
        }
    }
}

// A model of 1 MiB fills up over 1.2 MiB of text and starts again; at -m5 the
// first MiB is coded at two orders and the smaller stream goes on past it.
TEST(PackPpm, ModelRestartsAndTheSecondOrderReadBack) {
    Bytes big = prose((1 << 20) + 200000, 8);
    std::mt19937 rng(9);
    for (std::size_t i = 0; i < big.size(); i += 1 + rng() % 40) big[i] = std::uint8_t('a' + rng() % 26);  // fewer repeats
    const rar::ppmd::PpmLevel levels[] = {{1, 8, 0}, {1, 16, 4}, rar::ppmd::ppmLevel(5)};
    const auto decoder = rar::makeUnpacker(29, rar::Pack29::kDictionarySize);
    for (const auto& level : levels) {
        SCOPED_TRACE(std::to_string(level.memoryMb) + " MiB, order " + std::to_string(level.maxOrder));
        rar::ppmd::PpmEntryEncoder encoder(level);
        Bytes packed;
        encoder.startEntry(big.data(), 65536, packed);
        for (std::size_t at = 0; at < big.size(); at += 300000)
            encoder.write(big.data() + at, std::min<std::size_t>(300000, big.size() - at), packed);
        encoder.finishEntry(packed);
        EXPECT_LT(packed.size(), big.size() / 2);
        rartest::MemoryInput in(packed);
        rar::VectorSink out;
        decoder->unpack(in, out, big.size(), false);
        EXPECT_TRUE(out.bytes == big);
    }
}

namespace {

using Input = rartest::NamedBytes;
using rartest::archiveOf;

const std::vector<Input>& mixedInputs() {
    static const std::vector<Input> v = {
        {"readme.txt", prose(60000, 11)},
        {"Harvex.exe", elfProgram(60000)},
        {"empty.txt", {}},
        {"one.txt", {'!'}},
        {"every-byte.txt", proseWithEveryByte(60000)},
        {"long.txt", prose((1 << 20) + 50000, 12)},  // past the two orders' trial at -m4/-m5
        {"notes.txt", prose(3000, 13)},
    };
    return v;
}

struct ArchiveCase {
    int method;
    bool solid;
    const char* password;
    bool hp;
};
const ArchiveCase kArchiveCases[] = {
    {1, false, "", false}, {2, false, "", false}, {3, false, "", false}, {4, false, "", false},
    {5, false, "", false}, {3, true, "", false},  {5, true, "pw", false}, {3, false, "pw", false},
    {5, false, "pw", true},
};

std::string describe(const ArchiveCase& c) {
    return "-m" + std::to_string(c.method) + (c.solid ? " -s" : "") + (*c.password ? (c.hp ? " -hp" : " -p") : "");
}

}  // namespace

TEST(PackPpm, MixedArchivesReadBackThroughBothDecoders) {
    test_support::ScratchFolder scratch;
    const bool official = rartest::officialDecoderInstalled();
#ifdef _WIN32
    const bool runOfficial = false;  // Node.js runs on the build machine; see the native build
#else
    const bool runOfficial = official;
#endif
    for (const ArchiveCase& c : kArchiveCases) {
        SCOPED_TRACE(describe(c));
        const Bytes archive = archiveOf(mixedInputs(), c.method, c.solid, c.password, c.hp);
        std::vector<Bytes> got = rartest::extractedContents(archive, c.password);
        ASSERT_EQ(got.size(), mixedInputs().size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == mixedInputs()[i].data) << mixedInputs()[i].name;
        if (!runOfficial) continue;
        fs::path path = scratch.Root() / ("mixed" + std::to_string(&c - kArchiveCases) + ".rar");
        rartest::writeFileBytes(path, archive);
        rartest::Json result = rartest::officialDecoding(path, c.password);
        if (result.isNull()) GTEST_SKIP() << "node did not run";
        ASSERT_TRUE(result["error"].isNull()) << result["error"].string;
        ASSERT_EQ(result["entries"].array.size(), mixedInputs().size());
        for (std::size_t i = 0; i < mixedInputs().size(); ++i)
            EXPECT_EQ(result["entries"].array[i]["sha256"].string, rartest::sha256Hex(mixedInputs()[i].data))
                << mixedInputs()[i].name;
    }
    if (!official) GTEST_SKIP() << "node-unrar-js not installed (run ./run deps): our decoder only";
}

// Text at -m3 is smaller with PPM than the LZ encoder makes it (-m2 writes LZ only).
TEST(PackPpm, PpmMakesTextSmallerThanLz) {
    const std::vector<Input> files = {{"a.txt", prose(100000, 21)}, {"b.txt", prose(8000, 22)}};
    for (const Input& f : files) {
        SCOPED_TRACE(f.name);
        const std::size_t lz = archiveOf({f}, 2, false, "", false).size(), ppm = archiveOf({f}, 3, false, "", false).size();
        EXPECT_LT(ppm, lz * 9 / 10);
    }
}
