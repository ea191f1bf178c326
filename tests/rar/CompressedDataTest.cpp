// The format-2.9 decoder and its filters on hand-made data: a small valid one, and damaged or hostile
// ones that must end in a clear RarError (never a crash, a hang or a write outside
// the buffers; the native build runs this under AddressSanitizer and UBSan).
#include <gtest/gtest.h>

#include <functional>

#include "streams/DataSink.h"
#include "streams/RarError.h"
#include "unpack/SlidingWindow.h"
#include "unpack/StandardFilters.h"
#include "support/PackedStream.h"
#include "pack/ppmd/PpmdEncoder.h"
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
    rar::ppmd::PpmdEncoder ppm(packed);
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

Bytes filtered(rar::FilterKind kind, const Bytes& in, std::uint64_t fileOffset, std::uint32_t r0 = 0,
               std::uint32_t r1 = 0) {
    rar::FilterParameters p;
    p.registers[0] = r0;
    p.registers[1] = r1;
    p.fileOffset = fileOffset;
    Bytes out(in.size());
    rar::runStandardFilter(kind, p, in.data(), in.size(), out.data());
    return out;
}

TEST(StandardFilters, X86CallTargetsBecomeRelativeAgain) {
    using rar::FilterKind;
    struct Case { const char* what; FilterKind kind; Bytes in; std::uint64_t offset; Bytes out; };
    const std::vector<Case> cases = {
        {"absolute target below 16 MiB", FilterKind::X86Calls, {0xE8, 0x05, 0x01, 0, 0, 0x90}, 0,
         {0xE8, 0x04, 0x01, 0, 0, 0x90}},
        {"position within the file counts", FilterKind::X86Calls, {0x90, 0xE8, 0x00, 0x10, 0, 0}, 0x1000,
         {0x90, 0xE8, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"negative target reaching the file start", FilterKind::X86Calls, {0xE8, 0xFF, 0xFF, 0xFF, 0xFF}, 0,
         {0xE8, 0xFF, 0xFF, 0xFF, 0x00}},
        {"target beyond 16 MiB stays", FilterKind::X86Calls, {0xE8, 0, 0, 0, 0x01}, 0, {0xE8, 0, 0, 0, 0x01}},
        {"jumps stay for the calls-only filter", FilterKind::X86Calls, {0xE9, 0x05, 0, 0, 0}, 0, {0xE9, 0x05, 0, 0, 0}},
        {"jumps change for the other one", FilterKind::X86CallsAndJumps, {0xE9, 0x05, 0, 0, 0}, 0,
         {0xE9, 0x04, 0, 0, 0}},
        {"the four target bytes are not searched again", FilterKind::X86Calls,
         {0xE8, 0xE8, 0, 0, 0, 0xE8, 0x09, 0, 0, 0}, 0, {0xE8, 0xE7, 0, 0, 0, 0xE8, 0x03, 0, 0, 0}},
        {"a call cut by the block's end stays", FilterKind::X86Calls, {0x90, 0x90, 0xE8, 0x05, 0x01}, 0,
         {0x90, 0x90, 0xE8, 0x05, 0x01}},
    };
    for (const auto& c : cases) EXPECT_EQ(filtered(c.kind, c.in, c.offset), c.out) << c.what;
}

TEST(StandardFilters, ItaniumBranchTargetsBecomeRelativeAgain) {
    // One bundle of template 0x10 (a branch in slot 2): opcode 5 in bits 124..127, the
    // 20-bit target in bits 100..119. Bundle number 2 (file offset 0x20).
    auto setBits = [](Bytes& b, unsigned pos, unsigned count, std::uint32_t value) {
        for (unsigned i = 0; i < count; ++i) {
            unsigned bit = pos + i;
            b[bit / 8] = std::uint8_t((b[bit / 8] & ~(1u << (bit % 8))) | (((value >> i) & 1u) << (bit % 8)));
        }
    };
    Bytes in(32, 0);
    in[0] = 0x10;
    setBits(in, 124, 4, 5);
    setBits(in, 100, 20, 0x12345);
    Bytes out = in;
    setBits(out, 100, 20, 0x12343);
    EXPECT_EQ(filtered(rar::FilterKind::Itanium, in, 0x20), out);
    Bytes noBranch = in;
    setBits(noBranch, 124, 4, 4);
    EXPECT_EQ(filtered(rar::FilterKind::Itanium, noBranch, 0x20), noBranch);
}

TEST(StandardFilters, DeltaUndoesPerChannelDifferences) {
    // Two channels, bytes interleaved: each channel's values were stored as differences.
    const Bytes original = {10, 100, 13, 90, 11, 95};
    Bytes coded;  // channel 0 first, then channel 1, each as previous - current
    for (int c = 0; c < 2; ++c) {
        std::uint8_t prev = 0;
        for (std::size_t i = std::size_t(c); i < original.size(); i += 2) {
            coded.push_back(std::uint8_t(prev - original[i]));
            prev = original[i];
        }
    }
    EXPECT_EQ(filtered(rar::FilterKind::Delta, coded, 0, 2), original);
}

TEST(StandardFilters, ParametersTheFiltersCannotWorkWithAreRefused) {
    using rar::FilterKind;
    struct Case { const char* what; FilterKind kind; std::size_t size; std::uint32_t r0, r1; };
    const std::vector<Case> cases = {
        {"delta without channels", FilterKind::Delta, 16, 0, 0},
        {"audio with too many channels", FilterKind::Audio, 16, 5000, 0},
        {"image narrower than a pixel", FilterKind::Rgb, 30, 2, 0},
        {"image wider than the block", FilterKind::Rgb, 30, 31, 0},
        {"image with a colour position past blue", FilterKind::Rgb, 30, 6, 3},
        {"delta block past its limit", FilterKind::Delta, rar::kSplitFilterBlockLimit + 1, 1, 0},
        {"x86 block past its limit", FilterKind::X86Calls, rar::kFilterBlockLimit + 1, 0, 0},
    };
    for (const auto& c : cases) {
        Bytes in(c.size, 7);
        try {
            filtered(c.kind, in, 0, c.r0, c.r1);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), rar::ErrorKind::Damaged) << c.what;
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
