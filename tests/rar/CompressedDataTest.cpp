// The format-2.9 decoder on hand-made streams: a small valid one, and damaged or hostile
// ones that must end in a clear RarError (never a crash, a hang or a write outside
// the buffers; the native build runs this under AddressSanitizer and UBSan).
#include <gtest/gtest.h>

#include <functional>

#include "DataSink.h"
#include "RarError.h"
#include "unpack/SlidingWindow.h"
#include "support/PackedStream.h"
#include "support/PpmdEncoder.h"
#include "unpack/Unpacker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using rartest::BitWriter;
using rartest::MemoryInput;

// LZ tables in which the main code holds the literal 'A' and the symbols in
// `extraSymbols` (each given length 2, 'A' length 1 or 2 to keep the code complete).
// The pre-code: symbol 19 (a run of 11+ zeros) is "0", length 0 is "10", length 1 "110",
// length 2 "111".
void writeTables(BitWriter& w, const std::vector<int>& extraSymbols) {
    w.bits(0, 1).bits(0, 1);  // an LZ block, tables not kept
    // Pre-code lengths for its 20 symbols: 0:2, 1:3, 2:3, 19:1, the rest unused (15 then
    // a zero count makes runs of zeros).
    w.bits(2, 4).bits(3, 4).bits(3, 4);
    w.bits(15, 4).bits(14, 4);  // 16 zeros: symbols 3..18
    w.bits(1, 4);               // symbol 19
    std::vector<int> lengths(404, 0);
    lengths['A'] = extraSymbols.size() == 1 ? 1 : 2;
    for (int s : extraSymbols) lengths[std::size_t(s)] = extraSymbols.size() == 1 ? 1 : 2;
    for (std::size_t i = 0; i < lengths.size();) {
        if (lengths[i] == 0) {
            std::size_t run = 0;
            while (i + run < lengths.size() && lengths[i + run] == 0 && run < 138) ++run;
            if (run >= 11) {
                w.bits(0, 1).bits(std::uint32_t(run - 11), 7);
                i += run;
                continue;
            }
            w.bits(2, 2);
        } else {
            w.bits(lengths[i] == 1 ? 6 : 7, 3);
        }
        ++i;
    }
}

// "A" ×3 and the end marker with one extra symbol (256) at length 1: 'A' = 0, 256 = 1.
Bytes validStream() {
    BitWriter w;
    writeTables(w, {256});
    w.bits(0, 1).bits(0, 1).bits(0, 1);  // A A A
    w.bits(1, 1).bits(0, 1).bits(0, 1);  // end of the entry, no new tables
    return w.done();
}

Bytes decode(const Bytes& packed, std::uint64_t size) {
    auto unpacker = rar::makeUnpacker(29, 0x10000);
    MemoryInput in(packed);
    rar::VectorSink out;
    unpacker->unpack(in, out, size, false);
    return out.bytes;
}

// Main code with 'A' = 00, 256 = 01, 257 = 10, 271 = 11 (a match with a length slot).
Bytes withFilterRecord(const std::function<void(BitWriter&)>& record) {
    BitWriter w;
    writeTables(w, {256, 257, 271});
    w.bits(2, 2);  // 257: a filter record follows, its bytes at 8 bits each
    record(w);
    w.bits(0, 2).bits(0, 2);
    w.bits(1, 2).bits(0, 1).bits(0, 1);
    return w.done();
}

TEST(CompressedData, SmallHandMadeStreamDecodes) {
    EXPECT_EQ(decode(validStream(), 3), (Bytes{'A', 'A', 'A'}));
}

// A PPM block with every escape command, then a switch to an LZ block within the entry.
TEST(CompressedData, PpmBlockCommandsAndTheSwitchToLz) {
    Bytes packed;
    rartest::PpmdEncoder ppm(packed);
    ppm.startNewModel(1, 6);  // escape byte 2
    const std::uint8_t esc = 2;
    ppm.encode({'a', 'b'});
    ppm.encode({esc, 4, 0, 0, 0, 0});  // match: distance 0+2, length 0+32
    ppm.encode('x');
    ppm.encode({esc, 5, 3});           // repeat the last byte 3+4 times
    ppm.encode({esc, 1});              // the escape byte itself
    ppm.encode({esc, 0});              // end of the PPM block: tables follow
    ppm.finishBlock();
    BitWriter lz;
    writeTables(lz, {256});
    lz.bits(0, 1).bits(1, 1).bits(0, 1).bits(0, 1);  // 'A', end of the entry
    Bytes tail = lz.done();
    packed.insert(packed.end(), tail.begin(), tail.end());

    Bytes expected;
    for (int i = 0; i < 17; ++i) expected.insert(expected.end(), {'a', 'b'});
    expected.insert(expected.end(), 8, 'x');
    expected.push_back(esc);
    expected.push_back('A');
    EXPECT_EQ(decode(packed, expected.size()), expected);
}

TEST(CompressedData, DamagedAndHostileStreamsEndInClearErrors) {
    struct Case {
        const char* what;
        std::function<Bytes()> stream;
        std::uint64_t size;
        rar::ErrorKind kind;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"declared size beyond the data", validStream, 1'000'000'000'000ull, rar::ErrorKind::Damaged, "ends before"},
        {"stream cut inside the tables",
         [] { Bytes b = validStream(); b.resize(6); return b; }, 3, rar::ErrorKind::Damaged, "end"},
        {"no end marker and a huge size: runs out instead of on",
         [] {
             BitWriter w;
             writeTables(w, {256});
             w.repeat(0, 1, 40);
             return w.done();
         },
         std::uint64_t(1) << 50, rar::ErrorKind::Damaged, "too early"},
        {"pre-code with more codes than fit",
         [] { return BitWriter().bits(0, 2).repeat(1, 4, 20).repeat(0, 8, 40).done(); }, 3, rar::ErrorKind::Damaged,
         "over-full"},
        {"table repeats a length before the first one",
         [] {
             // Pre-code: only symbols 16 and 17, length 1 each; the first code read is 16.
             BitWriter w;
             w.bits(0, 2).repeat(0, 4, 16).bits(1, 4).bits(1, 4).bits(0, 4).bits(0, 4);
             return w.bits(0, 1).bits(0, 3).repeat(0, 8, 20).done();
         },
         3, rar::ErrorKind::Damaged, "before the first"},
        {"match whose distance has no code",
         [] {
             BitWriter w;
             writeTables(w, {256, 257, 271});
             return w.bits(3, 2).repeat(0, 8, 8).done();
         },
         10, rar::ErrorKind::Damaged, "invalid code"},
        {"filter program that is not a standard one",
         [] {
             return withFilterRecord([](BitWriter& w) {
                 w.byte(0x80 | 0x20 | 5);
                 // program 1 (new), block at +0, 10 bytes, 3 bytes of code that pass the check byte
                 w.bits(0, 2).bits(1, 4).bits(0, 2).bits(0, 4).bits(0, 2).bits(10, 4).bits(0, 2).bits(3, 4);
                 w.byte(0x03).byte(0x01).byte(0x02);
             });
         },
         3, rar::ErrorKind::UnsupportedMethod, "filter program"},
        {"filter program failing its check byte",
         [] {
             return withFilterRecord([](BitWriter& w) {
                 w.byte(0x80 | 0x20 | 5);
                 w.bits(0, 2).bits(1, 4).bits(0, 2).bits(0, 4).bits(0, 2).bits(10, 4).bits(0, 2).bits(3, 4);
                 w.byte(0x07).byte(0x01).byte(0x02);
             });
         },
         3, rar::ErrorKind::Damaged, "check byte"},
        {"filter block longer than a filter may work on",
         [] {
             return withFilterRecord([](BitWriter& w) {
                 w.byte(0x80 | 0x20 | 5);
                 w.bits(0, 2).bits(1, 4).bits(0, 2).bits(0, 4).bits(3, 2).bits(0x40000, 32);
             });
         },
         3, rar::ErrorKind::Damaged, "too large"},
        {"filter record naming a program never defined",
         [] {
             return withFilterRecord([](BitWriter& w) {
                 w.byte(0x80 | 1);
                 w.bits(0, 2).bits(5, 4).bits(0, 2).bits(0, 4).bits(0, 4);
             });
         },
         3, rar::ErrorKind::Damaged, "unknown program"},
        {"filter record shorter than its fields",
         [] {
             return withFilterRecord([](BitWriter& w) {
                 w.byte(0x80 | 0x20 | 0);
                 w.bits(0, 2).bits(1, 4).bits(0, 2);
             });
         },
         3, rar::ErrorKind::Damaged, "too short"},
        {"PPMd block without a model to go on with",
         [] { return BitWriter().byte(0x80 | 0x05).byte(0).byte(0).byte(0).byte(0).done(); }, 3,
         rar::ErrorKind::Damaged, "PPMd"},
        {"PPMd model of garbage with a huge size",
         [] {
             BitWriter w;
             w.byte(0x80 | 0x20 | 5).byte(0);  // order 6, 1 MB
             for (int i = 0; i < 64; ++i) w.byte(std::uint8_t(i * 37 + 11));
             return w.done();
         },
         std::uint64_t(1) << 40, rar::ErrorKind::Damaged, "PPMd"},
    };
    for (const auto& c : cases) {
        try {
            decode(c.stream(), c.size);
            ADD_FAILURE() << c.what << ": decoded without an error";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(CompressedData, MatchesReachNoFurtherThanTheWindow) {
    rar::VectorSink sink;
    rar::SlidingWindow window(0x10000, 0x10000);
    window.startEntry(sink, 100);
    window.put('x');
    window.copyMatch(1, 5);
    EXPECT_THROW(window.copyMatch(0x10001, 3), rar::RarError);
    EXPECT_THROW(window.copyMatch(0, 3), rar::RarError);
    window.flush();
    EXPECT_EQ(sink.bytes, Bytes(6, 'x'));
}

TEST(CompressedData, UnknownUnpackVersionIsAnUnsupportedMethod) {
    try {
        rar::makeUnpacker(99, 0x10000);
        ADD_FAILURE() << "version 99 accepted";
    } catch (const rar::RarError& e) {
        EXPECT_EQ(e.kind(), rar::ErrorKind::UnsupportedMethod);
    }
}

}  // namespace
