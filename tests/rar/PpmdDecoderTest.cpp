// The PPMd (variant H) decoder of PPM blocks: round trips through the archiver's PPM encoder at several
// orders and model sizes (memory running out included), block headers, corrupt and truncated
// input, and PPM-only entries of real archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>
#include <random>
#include <string>
#include <vector>

#include "format/ArchiveFormat.h"
#include "format/ArchiveReader.h"
#include "streams/ByteSource.h"
#include "support/MiniJson.h"
#include "pack/ppmd/PpmdEncoder.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"
#include "unpack/ppmd/PpmdDecoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rar::ppmd::ModelH;

class BytesIn : public rar::ppmd::ByteIn {
public:
    explicit BytesIn(const Bytes& bytes, std::size_t from = 0) : bytes_(bytes), pos_(from) {}
    int readByte() override { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }
    std::size_t position() const { return pos_; }

private:
    const Bytes& bytes_;
    std::size_t pos_;
};

// ---- test data ----

Bytes englishLikeText(std::size_t size, unsigned seed) {
    static const char* const words[] = {"the", "model", "context", "of", "archive", "escape", "symbol",
                                        "and", "memory", "order", "range", "a", "decoder", "block",
                                        "installer", "to", "is", "with", "frequency", "table"};
    std::mt19937 gen(seed);
    Bytes out;
    while (out.size() < size) {
        const char* w = words[gen() % 20];
        out.insert(out.end(), w, w + std::char_traits<char>::length(w));
        unsigned r = gen() % 16;
        out.push_back(r == 0 ? '\n' : r == 1 ? ',' : ' ');
    }
    out.resize(size);
    return out;
}

Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out) b = std::uint8_t(gen());
    return out;
}

// Long runs of a few values with sudden changes: single-symbol contexts, their probabilities
// near the top and rescaling.
Bytes runsOfFewSymbols(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out;
    while (out.size() < size) {
        std::uint8_t v = std::uint8_t(gen() % 4 == 0 ? gen() : gen() % 3);
        out.insert(out.end(), 1 + gen() % 3000, v);
    }
    out.resize(size);
    return out;
}

// Records of counters and flags, as in executables and tables: every byte value, many contexts.
Bytes structuredBinary(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out;
    for (std::uint32_t i = 0; out.size() < size; ++i) {
        std::uint32_t v = i * 2654435761u;
        out.push_back(std::uint8_t(i));
        out.push_back(std::uint8_t(i >> 8));
        out.push_back(std::uint8_t(v >> 24));
        out.push_back(std::uint8_t(gen() % 5 == 0 ? 0xFF : 0x00));
        out.push_back(std::uint8_t(0x40 + i % 64));
    }
    out.resize(size);
    return out;
}

// ---- helpers ----

Bytes encodeOneBlock(const Bytes& data, unsigned memoryMb, unsigned order, int escape = -1) {
    Bytes packed;
    rar::ppmd::PpmdEncoder enc(packed);
    enc.startNewModel(memoryMb, order, escape);
    enc.encode(data);
    enc.finishBlock();
    return packed;
}

// Decodes `count` bytes; stops early at -1.
Bytes decodeSymbols(ModelH& model, std::size_t count) {
    Bytes out;
    out.reserve(count);
    while (out.size() < count) {
        int s = model.decodeSymbol();
        if (s < 0) break;
        out.push_back(std::uint8_t(s));
    }
    return out;
}

// ---- round trips ----

struct RoundTripCase {
    const char* what;
    Bytes (*make)(std::size_t, unsigned);
    std::size_t size;
    unsigned memoryMb;
    unsigned order;
};

TEST(PpmdDecoder, RoundTripsAtSeveralOrdersAndModelSizes) {
    const RoundTripCase cases[] = {
        {"text, order 2", englishLikeText, 200000, 1, 2},
        {"text, order 6", englishLikeText, 200000, 4, 6},
        {"text, order 16", englishLikeText, 200000, 8, 16},
        {"text, order 64", englishLikeText, 200000, 16, 64},
        {"random, order 4", randomBytes, 200000, 2, 4},
        {"random, order 25", randomBytes, 100000, 16, 25},
        {"runs, order 8", runsOfFewSymbols, 300000, 1, 8},
        {"runs, order 64", runsOfFewSymbols, 300000, 1, 64},
        {"records, order 10", structuredBinary, 200000, 3, 10},
        {"records, order 40", structuredBinary, 200000, 8, 40},
        {"empty", englishLikeText, 0, 1, 6},
        {"one byte", randomBytes, 1, 1, 6},
        // Too little memory for the data: the model restarts, many times for random data.
        {"text, memory runs out", englishLikeText, 400000, 1, 16},
        {"random, memory runs out", randomBytes, 150000, 1, 64},
        {"records, memory runs out", structuredBinary, 300000, 1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes data = c.make(c.size, 7);
        Bytes packed = encodeOneBlock(data, c.memoryMb, c.order);
        BytesIn in(packed);
        ModelH model;
        int escape = -1;
        ASSERT_TRUE(model.startBlock(in, escape));
        EXPECT_EQ(escape, ModelH::kDefaultEscape);
        Bytes out = decodeSymbols(model, data.size());
        ASSERT_EQ(out.size(), data.size());
        EXPECT_TRUE(out == data);
        // The decoder reads exactly the block's bytes: the block loop goes on right after them.
        EXPECT_EQ(in.position(), packed.size());
    }
}

// With less memory the coded bytes are the same up to the point where the small model runs out
// and restarts; from there on they differ, and both still decode.
TEST(PpmdDecoder, ModelRestartsWhenMemoryRunsOut) {
    const struct {
        const char* what;
        Bytes data;
        unsigned order;
    } cases[] = {
        {"text", englishLikeText(300000, 3), 22},
        {"records", structuredBinary(300000, 3), 8},
        {"random", randomBytes(120000, 3), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes small = encodeOneBlock(c.data, 1, c.order);
        Bytes large = encodeOneBlock(c.data, 64, c.order);
        const std::size_t header = 2;
        auto firstDifference =
            std::mismatch(small.begin() + header, small.end(), large.begin() + header, large.end()).first -
            small.begin();
        EXPECT_GT(firstDifference, 1000);
        EXPECT_LT(std::size_t(firstDifference), std::min(small.size(), large.size()) - 1000);

        for (const Bytes* packed : {&small, &large}) {
            BytesIn in(*packed);
            ModelH model;
            int escape = 0;
            ASSERT_TRUE(model.startBlock(in, escape));
            EXPECT_TRUE(decodeSymbols(model, c.data.size()) == c.data);
        }
    }
}

TEST(PpmdDecoder, LargestDeclaredModelWorks) {
    Bytes data = englishLikeText(50000, 11);
    Bytes packed = encodeOneBlock(data, ModelH::kMaxMemoryMb, 64);
    EXPECT_EQ(packed[1], 0xFF);
    BytesIn in(packed);
    ModelH model;
    int escape = 0;
    ASSERT_TRUE(model.startBlock(in, escape));
    EXPECT_TRUE(decodeSymbols(model, data.size()) == data);
}

// ---- headers and blocks ----

// Blocks after the first go on with the same model unless they start a new one; the escape
// byte stays until a header sets another; a new entry that is not solid forgets both.
TEST(PpmdDecoder, LaterBlocksGoOnWithTheModelAndEscapeByte) {
    Bytes a = englishLikeText(40000, 1), b = englishLikeText(30000, 2), c = randomBytes(5000, 3);
    Bytes packed;
    rar::ppmd::PpmdEncoder enc(packed);
    enc.startNewModel(2, 8, 0x2A);
    enc.encode(a);
    enc.finishBlock();
    const std::size_t second = packed.size();
    enc.startSameModel();
    enc.encode(b);
    enc.finishBlock();
    enc.startNewModel(1, 3);
    enc.encode(c);
    enc.finishBlock();

    BytesIn in(packed);
    ModelH model;
    int escape = -1;
    ASSERT_TRUE(model.startBlock(in, escape));
    EXPECT_EQ(escape, 0x2A);
    EXPECT_TRUE(decodeSymbols(model, a.size()) == a);
    EXPECT_EQ(in.position(), second);
    escape = -1;
    ASSERT_TRUE(model.startBlock(in, escape));
    EXPECT_EQ(escape, 0x2A);
    EXPECT_TRUE(decodeSymbols(model, b.size()) == b);
    ASSERT_TRUE(model.startBlock(in, escape));
    EXPECT_TRUE(decodeSymbols(model, c.size()) == c);
    EXPECT_EQ(in.position(), packed.size());

    // A block that goes on with a model after reset(): there is none.
    model.reset();
    BytesIn again(packed, second);
    EXPECT_FALSE(model.startBlock(again, escape));
    // ... and the escape byte is back to its default for the next new model.
    Bytes fresh = encodeOneBlock(a, 1, 4);
    BytesIn freshIn(fresh);
    ASSERT_TRUE(model.startBlock(freshIn, escape));
    EXPECT_EQ(escape, ModelH::kDefaultEscape);
}

TEST(PpmdDecoder, InvalidOrTruncatedHeadersAreRefused) {
    Bytes valid = encodeOneBlock(englishLikeText(1000, 5), 2, 6, 7);   // flags, size, escape, 4 coder bytes
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"maximum order 1", {0x80 | 0x20, 0x00, 1, 2, 3, 4}},
        {"no model to go on with", {0x80, 1, 2, 3, 4}},
        {"no model, with escape byte", {0x80 | 0x40, 9, 1, 2, 3, 4}},
        {"empty", {}},
        {"flags only", Bytes(valid.begin(), valid.begin() + 1)},
        {"no escape byte", Bytes(valid.begin(), valid.begin() + 2)},
        {"coder start cut", Bytes(valid.begin(), valid.begin() + 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BytesIn in(c.bytes);
        ModelH model;
        int escape = -1;
        EXPECT_FALSE(model.startBlock(in, escape));
        EXPECT_EQ(model.decodeSymbol(), -1);
    }
}

TEST(PpmdDecoder, FailedBlockLeavesNoModelToGoOnWith) {
    Bytes data = englishLikeText(2000, 5);
    Bytes packed = encodeOneBlock(data, 1, 6);
    BytesIn in(packed);
    ModelH model;
    int escape = 0;
    ASSERT_TRUE(model.startBlock(in, escape));
    Bytes cut = {0x80 | 0x20, 0x00};   // a new model's header cut after its size byte
    BytesIn cutIn(cut);
    EXPECT_FALSE(model.startBlock(cutIn, escape));
    Bytes goOn = {0x80, 0x10, 0x20, 0x30, 0x40};
    BytesIn goOnIn(goOn);
    EXPECT_FALSE(model.startBlock(goOnIn, escape));
}

// ---- damaged data ----

// Input that ends early: the bytes decoded while real input lasted are right; then -1, at most
// one symbol after the input ran out, and it stays -1.
TEST(PpmdDecoder, TruncatedBlockEndsWithMinusOne) {
    Bytes data = englishLikeText(200000, 9);
    Bytes packed = encodeOneBlock(data, 4, 12);
    for (std::size_t keep : {std::size_t(7), packed.size() / 3, packed.size() - 5}) {
        SCOPED_TRACE(keep);
        Bytes cut(packed.begin(), packed.begin() + keep);
        BytesIn in(cut);
        ModelH model;
        int escape = 0;
        ASSERT_TRUE(model.startBlock(in, escape));
        Bytes out = decodeSymbols(model, data.size());
        ASSERT_LT(out.size(), data.size());
        ASSERT_GT(out.size(), 0u);
        EXPECT_TRUE(std::equal(out.begin(), out.end() - 1, data.begin()));
        EXPECT_EQ(model.decodeSymbol(), -1);
    }
}

// Garbage after a valid header and damaged blocks: decoding ends with -1 once the input is used
// up (or sooner) and never touches memory outside the model (sanitizer builds check that).
TEST(PpmdDecoder, GarbageAndDamagedBlocksEndWithMinusOne) {
    Bytes text = englishLikeText(100000, 4);
    Bytes good = encodeOneBlock(text, 1, 64);
    std::vector<Bytes> inputs;
    for (unsigned order : {2u, 5u, 64u}) {
        Bytes g = {std::uint8_t(0x80 | 0x20 | rar::ppmd::PpmdEncoder::orderCode(order)), 0};
        Bytes noise = randomBytes(3000, order);
        g.insert(g.end(), noise.begin(), noise.end());
        inputs.push_back(g);
    }
    inputs.push_back({0x80 | 0x20 | 63 / 3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    inputs.push_back({0x80 | 0x20 | 5, 0, 0, 0, 0, 0, 0, 0, 0});
    std::mt19937 gen(1);
    for (int i = 0; i < 6; ++i) {
        Bytes damaged = good;
        for (int k = 0; k < 1 + i * 3; ++k) damaged[6 + gen() % (damaged.size() - 6)] ^= std::uint8_t(1 + gen() % 255);
        inputs.push_back(damaged);
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        BytesIn in(inputs[i]);
        ModelH model;
        int escape = 0;
        ASSERT_TRUE(model.startBlock(in, escape));
        bool ended = false;
        for (std::size_t n = 0; n < 50000000 && !ended; ++n) ended = model.decodeSymbol() < 0;
        EXPECT_TRUE(ended);
        EXPECT_EQ(model.decodeSymbol(), -1);
    }
}

// ---- real archives ----

// A minimal block loop for entries that are one PPM block to the end: the escape byte followed by
// 2 ends the data, 4 and 5 copy earlier bytes, anything else but 0 stands for the escape byte.
// Entries that switch to other block kinds are for the full decoder's tests. A solid entry goes
// on with the model of the entry before it, so each entry is decoded up to its end mark (which
// the model learns too), not just up to its size.
bool decodePpmOnlyEntry(ModelH& model, const Bytes& packed, std::size_t size, Bytes& out, std::string& why) {
    BytesIn in(packed);
    int escape = 0;
    if (packed.empty() || !(packed[0] & 0x80)) return why = "not a PPM block", false;
    if (!model.startBlock(in, escape)) return why = "header refused", false;
    auto next = [&]() {
        int s = model.decodeSymbol();
        if (s < 0) throw std::runtime_error("decoder failed");
        return s;
    };
    auto copy = [&](std::size_t distance, std::size_t length) {
        if (distance > out.size()) throw std::runtime_error("distance beyond the start");
        for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    };
    try {
        for (;;) {
            if (out.size() > size) return why = "more bytes than the entry holds", false;
            int s = next();
            if (s != escape) {
                out.push_back(std::uint8_t(s));
                continue;
            }
            int command = next();
            if (command == 0) return why = "switches to another block", false;
            if (command == 2) break;
            if (command == 3) return why = "filter record", false;
            if (command == 4) {
                std::size_t distance = 0;
                for (int i = 0; i < 3; ++i) distance = distance << 8 | std::size_t(next());
                copy(distance + 2, std::size_t(next()) + 32);
            } else if (command == 5) {
                copy(1, std::size_t(next()) + 4);
            } else {
                out.push_back(std::uint8_t(escape));
            }
        }
    } catch (const std::exception& e) {
        return why = e.what(), false;
    }
    return true;
}

TEST(PpmdDecoder, PpmOnlyEntriesOfRealArchivesDecodeExactly) {
    fs::path rarFolder = rartest::sharedFixtures();
    if (rarFolder.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR;
    fs::path dir = rarFolder.parent_path();
    const struct {
        const char* folder;
        const char* archive;
        const char* entry;
    } cases[] = {
        {"rar29", "test_read_format_rar_compress_best.rar", "LibarchiveAddingTest.html"},
        {"rar29", "test_read_format_rar_compress_best.rar", "testdir/test.txt"},
        {"rar", "unicode.rar", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        Bytes bytes = rartest::readFileBytes(dir / c.folder / c.archive);
        std::map<std::string, std::string> expected;
        {
            std::ifstream lines(dir / c.folder / "expected.jsonl");
            std::string line;
            while (std::getline(lines, line)) {
                if (line.empty()) continue;
                auto j = rartest::parseJson(line);
                if (j["archive"].string != c.archive) continue;
                for (const auto& e : j["entries"].array)
                    if (!e["directory"].boolean) expected[e["name"].string] = e["sha256"].string;
            }
        }
        rar::MemorySource source(bytes);
        rar::ArchiveReader reader(source, "");
        rar::ArchiveEntry entry;
        int decoded = 0;
        ModelH model;
        while (reader.nextEntry(entry)) {
            if (!(entry.flags & rar::format::kFileSolid)) model.reset();
            if (entry.directory || (c.entry && entry.name != c.entry)) continue;
            SCOPED_TRACE(entry.name);
            ASSERT_EQ(entry.version, 29);
            Bytes packed(bytes.begin() + std::ptrdiff_t(entry.dataOffset),
                         bytes.begin() + std::ptrdiff_t(entry.dataOffset + entry.packedSize));
            Bytes out;
            std::string why;
            ASSERT_TRUE(decodePpmOnlyEntry(model, packed, entry.unpackedSize, out, why)) << why;
            ASSERT_EQ(out.size(), entry.unpackedSize);
            if (expected.count(entry.name)) {
                EXPECT_EQ(rartest::sha256Hex(out), expected[entry.name]);
            }
            ++decoded;
        }
        EXPECT_GT(decoded, 0);
    }
}

}  // namespace
