// The format-2.0 decoder (unpack versions 20 and 26) on hand-made streams: every kind
// of match, table changes, solid entries, the multimedia mode, and damaged or hostile
// streams that must end in a clear RarError (the native build runs under AddressSanitizer
// and UBSan). The real archives of the shared fixtures are checked in FixtureArchivesTest.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "streams/DataSink.h"
#include "streams/RarError.h"
#include "support/PackedStream.h"
#include "unpack/Unpacker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rartest::BitWriter;

constexpr std::size_t kLzTableSize = 298 + 48 + 28;
constexpr std::size_t kAudioTableSize = 257;

// A code given by the symbols it holds, each with the same length: codes in symbol order.
struct FlatCode {
    std::map<int, std::uint32_t> codes;
    int length = 0;
    explicit FlatCode(std::vector<int> symbols) {
        std::sort(symbols.begin(), symbols.end());
        while ((std::size_t(1) << length) < symbols.size()) ++length;
        if (length == 0) length = 1;
        std::uint32_t next = 0;
        for (int s : symbols) codes[s] = next++;
    }
    void put(BitWriter& w, int symbol) const { w.bits(codes.at(symbol), length); }
};

// One table set. The pre-code gives all 19 of its symbols length 5, so pre-code symbol s
// is written as the 5-bit number s. `previous` is the table the new lengths are added to
// when `keep` is set.
Bytes tableLengths(std::size_t size, const std::vector<std::pair<std::size_t, const FlatCode*>>& parts) {
    Bytes lengths(size, 0);
    for (const auto& [offset, code] : parts)
        for (const auto& [symbol, bits] : code->codes) lengths[offset + std::size_t(symbol)] = std::uint8_t(code->length);
    return lengths;
}

void writeTable(BitWriter& w, bool audio, int channels, const Bytes& lengths, const Bytes* previous = nullptr) {
    w.bits(audio, 1).bits(previous != nullptr, 1);
    if (audio) w.bits(std::uint32_t(channels - 1), 2);
    w.repeat(5, 4, 19);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        int delta = (lengths[i] - (previous ? (*previous)[i] : 0)) & 0xF;
        w.bits(std::uint32_t(delta), 5);
    }
}

// LZ tables with these main symbols, distance slots and length slots.
struct LzCodes {
    FlatCode main, distance, length;
    Bytes lengths() const { return tableLengths(kLzTableSize, {{0, &main}, {298, &distance}, {346, &length}}); }
};

Bytes decode(const Bytes& packed, std::uint64_t size, int version = 20) {
    auto unpacker = rar::makeUnpacker(version, 0x10000);
    rartest::MemoryInput in(packed);
    rar::VectorSink out;
    unpacker->unpack(in, out, size, false);
    return out.bytes;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Expected output built from literal text and (length, distance) copies.
struct Expected {
    Bytes out;
    Expected& text(const std::string& s) {
        out.insert(out.end(), s.begin(), s.end());
        return *this;
    }
    Expected& copy(std::size_t length, std::size_t distance) {
        for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
        return *this;
    }
};

const LzCodes kCodes{FlatCode({'a', 'b', 'c', 'd', 'e', 'f', 256, 257, 259, 261, 269, 270, 271, 290}),
                     FlatCode({3, 26}), FlatCode({0, 1})};

void literals(BitWriter& w, const FlatCode& main, const std::string& s) {
    for (char c : s) main.put(w, static_cast<unsigned char>(c));
}

TEST(Unpack20, EveryKindOfMatchCopiesWhatItShould) {
    BitWriter w;
    writeTable(w, false, 1, kCodes.lengths());
    literals(w, kCodes.main, "abcdef");
    kCodes.main.put(w, 270);  // length slot 0: 3
    kCodes.distance.put(w, 3);  // distance slot 3: 4
    kCodes.main.put(w, 261);  // length 2, short distance 1 + 2 extra bits
    w.bits(1, 2);             // distance 2
    kCodes.main.put(w, 256);  // the last match again
    kCodes.main.put(w, 259);  // the third most recent distance (4), length slot 1: 1 + 2
    kCodes.length.put(w, 1);
    kCodes.main.put(w, 290);  // length slot 20: 64 + 4 extra bits, + 3
    w.bits(5, 4);
    kCodes.distance.put(w, 3);
    for (int i = 0; i < 3000; ++i) literals(w, kCodes.main, "abcdef");
    kCodes.main.put(w, 271);  // length slot 1: 4; distance 8193 and over add one
    kCodes.distance.put(w, 26);
    w.bits(6, 12);            // distance 8192 + 1 + 6
    kCodes.main.put(w, 257);  // that distance again, length slot 0: 2, plus two for its size
    kCodes.length.put(w, 0);
    Expected e;
    e.text("abcdef").copy(3, 4).copy(2, 2).copy(2, 2).copy(3, 4).copy(72, 4);
    for (int i = 0; i < 3000; ++i) e.text("abcdef");
    e.copy(5, 8199).copy(4, 8199);
    EXPECT_EQ(decode(w.done(), e.out.size()), e.out);
    EXPECT_EQ(decode(w.done(), e.out.size(), 26), e.out) << "version 26 is the same algorithm";
}

TEST(Unpack20, NewTablesInsideAnEntryAddToTheOldOnes) {
    const LzCodes second{FlatCode({'x', 'y', 'a', 269}), FlatCode({3}), FlatCode({0})};
    Bytes firstLengths = kCodes.lengths();
    BitWriter w;
    writeTable(w, false, 1, firstLengths);
    literals(w, kCodes.main, "abc");
    kCodes.main.put(w, 269);
    writeTable(w, false, 1, second.lengths(), &firstLengths);  // lengths as changes of the old ones
    literals(w, second.main, "xyax");
    EXPECT_EQ(decode(w.done(), 7), bytesOf("abcxyax"));
}

// Two entries of a solid archive: the first ends with a switch to new tables after its
// last byte; the second has no tables of its own and copies from the first.
TEST(Unpack20, SolidEntryGoesOnWithTheTablesAndWindowOfThePreviousOne) {
    const LzCodes next{FlatCode({'w', 'o', 'r', 'l', 'd', 270}), FlatCode({5}), FlatCode({0})};
    BitWriter first;
    writeTable(first, false, 1, kCodes.lengths());
    literals(first, kCodes.main, "abcdef");
    kCodes.main.put(first, 269);
    writeTable(first, false, 1, next.lengths());
    BitWriter second;
    literals(second, next.main, "world");
    next.main.put(second, 270);  // length 3 from distance 6 + 1 + 1 extra bit (0): "efw"
    next.distance.put(second, 5);
    second.bits(0, 1);

    auto unpacker = rar::makeUnpacker(20, 0x10000);
    rartest::MemoryInput in1(first.done()), in2(second.done());
    rar::VectorSink out1, out2;
    unpacker->unpack(in1, out1, 6, false);
    unpacker->unpack(in2, out2, 8, true);
    EXPECT_EQ(out1.bytes, bytesOf("abcdef"));
    EXPECT_EQ(out2.bytes, bytesOf("worldefw"));

    // Not solid: the state is gone, so the same data without tables is not accepted as it was.
    rartest::MemoryInput again(second.done());
    rar::VectorSink out3;
    try {
        unpacker->unpack(again, out3, 8, false);
        EXPECT_NE(out3.bytes, bytesOf("worldefw"));
    } catch (const rar::RarError& e) {
        EXPECT_EQ(e.kind(), rar::ErrorKind::Damaged) << e.what();
    }
}

// Multimedia mode with two interleaved channels. Before the weights first adapt (after
// 32 bytes of a channel) the prediction is the channel's previous byte, so each byte
// is the previous one minus the coded error. Then back to LZ.
TEST(Unpack20, MultimediaBlockInterleavesChannelsAndSwitchesBack) {
    const FlatCode left({0, 1, 2, 255, 256}), right({3, 250, 256});
    const FlatCode lzMain({'q', 269});
    const LzCodes lz{lzMain, FlatCode({0}), FlatCode({0})};
    BitWriter w;
    writeTable(w, true, 2, tableLengths(2 * kAudioTableSize, {{0, &left}, {kAudioTableSize, &right}}));
    const int leftErrors[] = {255, 1, 0, 2}, rightErrors[] = {250, 3, 3, 250};
    Bytes expected;
    int l = 0, r = 0;
    for (int i = 0; i < 4; ++i) {
        left.put(w, leftErrors[i]);
        right.put(w, rightErrors[i]);
        l = (l - leftErrors[i]) & 0xFF;
        r = (r - rightErrors[i]) & 0xFF;
        expected.push_back(std::uint8_t(l));
        expected.push_back(std::uint8_t(r));
    }
    left.put(w, 1);  // the fifth left byte, then the right channel switches to LZ
    expected.push_back(std::uint8_t((l - 1) & 0xFF));
    right.put(w, 256);
    writeTable(w, false, 1, lz.lengths());
    lzMain.put(w, 'q');
    expected.push_back('q');
    EXPECT_EQ(decode(w.done(), expected.size()), expected);
}

TEST(Unpack20, DamagedAndHostileStreamsEndInClearErrors) {
    auto valid = [] {
        BitWriter w;
        writeTable(w, false, 1, kCodes.lengths());
        literals(w, kCodes.main, "abcdef");
        return w.done();
    };
    struct Case {
        const char* what;
        std::function<Bytes()> stream;
        std::uint64_t size;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"declared size beyond the data", valid, 1'000'000'000'000ull, "too early"},
        {"stream cut inside the tables", [&] { Bytes b = valid(); b.resize(20); return b; }, 6, "cut short"},
        {"empty stream", [] { return Bytes{}; }, 6, ""},
        {"pre-code with more codes than fit", [] { return BitWriter().bits(0, 2).repeat(1, 4, 19).repeat(0, 8, 60).done(); },
         6, ""},
        {"table repeats a length before the first one",
         [] { return BitWriter().bits(0, 2).repeat(5, 4, 19).bits(16, 5).repeat(0, 8, 300).done(); }, 6,
         "starts with a repeat"},
        {"main code with more codes than fit",
         [] {
             BitWriter w;
             w.bits(0, 2).repeat(5, 4, 19);
             w.repeat(1, 5, 10);  // ten codes of length 1
             w.bits(18, 5).bits(127, 7).bits(18, 5).bits(127, 7).bits(18, 5).bits(92, 7);
             return w.repeat(0, 8, 16).done();
         },
         6, ""},
        {"match with a distance slot that has no code",
         [] {
             const LzCodes codes{FlatCode({'a', 270}), FlatCode({3}), FlatCode({0})};
             BitWriter w;
             writeTable(w, false, 1, codes.lengths());
             codes.main.put(w, 'a');
             codes.main.put(w, 270);
             return w.bits(1, 1).repeat(0, 8, 8).done();  // distance code "1" is unused
         },
         10, ""},
        {"match reaching beyond the window",
         [] {
             const LzCodes codes{FlatCode({'a', 270}), FlatCode({47}), FlatCode({0})};
             BitWriter w;
             writeTable(w, false, 1, codes.lengths());
             codes.main.put(w, 'a');
             codes.main.put(w, 270);
             codes.distance.put(w, 47);
             return w.bits(0xFFFF, 16).repeat(0, 8, 8).done();
         },
         10, "distance"},
        {"multimedia channel without a code", [] {
             BitWriter w;
             writeTable(w, true, 1, Bytes(kAudioTableSize, 0));
             return w.repeat(0, 8, 8).done();
         }, 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Bytes out = decode(c.stream(), c.size);
            ADD_FAILURE() << "decoded " << out.size() << " bytes";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), rar::ErrorKind::Damaged) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
