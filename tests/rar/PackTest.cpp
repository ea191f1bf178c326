// The compressing archiver: every method, solid or not, encrypted or not, reads back
// byte-exact through our decoder and the official one, and compresses what it should.
#include "ScratchFolder.h"
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "format/ArchiveReader.h"
#include "format/ArchiveWriter.h"
#include "pack/BitOutput.h"
#include "pack/HuffmanLengths.h"
#include "pack/LengthTableCoding.h"
#include "pack/X86Filter.h"
#include "support/PackedStream.h"
#include "unpack/Unpacker.h"
#include "streams/ByteSource.h"
#include "streams/DataSink.h"
#include "support/ArchiveContents.h"
#include "support/ArchiveOf.h"
#include "support/OfficialDecoder.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"
#include "unpack/StandardFilters.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Words drawn with a skewed distribution: text the way an LZ coder sees it.
Bytes text(std::size_t size, unsigned seed) {
    static const char* words[] = {"Харвекс ", "декларация ", "customs ", "the ", "of ", "товар ", "\r\n",
                                  "import ", "0012 ", "ГТД ", "value=", "<row id=\"", "\"/>", "and ", "код "};
    std::mt19937 rng(seed);
    std::geometric_distribution<int> pick(0.25);
    Bytes b;
    while (b.size() < size) {
        const char* w = words[std::size_t(pick(rng)) % std::size(words)];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(size);
    return b;
}

Bytes noise(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(size);
    for (auto& x : b) x = std::uint8_t(rng());
    return b;
}

// A block of noise seen again far back: distances past 0x2000 and 0x40000, where the
// decoder adds to the sent lengths, and past the end of the encoder's first buffer.
Bytes farRepeats() {
    Bytes block = noise(300000, 5), b = block;
    Bytes gap = text(0x2100, 6);
    b.insert(b.end(), gap.begin(), gap.end());
    b.insert(b.end(), block.begin(), block.begin() + 5000);
    b.insert(b.end(), block.begin() + 7, block.begin() + 9);  // a lone pair far back
    Bytes filler = noise(0x44000, 8);
    b.insert(b.end(), filler.begin(), filler.end());
    b.insert(b.end(), block.begin() + 1000, block.begin() + 90000);
    return b;
}

// Short patterns whose distances come round again: the recent-distance symbols.
Bytes records() {
    Bytes b;
    std::mt19937 rng(9);
    for (int i = 0; i < 20000; ++i) {
        std::uint8_t rec[12] = {0x10, 0, 0, 0, std::uint8_t(i), std::uint8_t(i >> 8), 0, 0, 0xFF, 0xFE, 0, 0};
        rec[6 + rng() % 2] = std::uint8_t(rng());
        b.insert(b.end(), rec, rec + sizeof rec);
    }
    return b;
}

// Records whose middle field repeats the record before it, between fresh bytes: the
// same distance and length again and again, which the last-match symbol sends alone.
Bytes fields() {
    Bytes b;
    std::mt19937 rng(14);
    const Bytes field = noise(9, 15);
    for (int i = 0; i < 6000; ++i) {
        for (int k = 0; k < 3; ++k) b.push_back(std::uint8_t(rng()));
        b.insert(b.end(), field.begin(), field.end());
        for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(rng() % 3));
    }
    return b;
}

// x86 code as a linker leaves it: calls and jumps (E8/E9 and a 32-bit displacement) to a
// few hundred functions among other instructions, behind an ELF header. Spans several
// filter blocks and ends inside one; some displacements point past the image's end.
Bytes program(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b = {0x7F, 'E', 'L', 'F', 1, 1, 1, 0};
    std::vector<std::uint32_t> functions(300);
    for (auto& f : functions) f = rng() % std::uint32_t(size);
    while (b.size() < size) {
        const std::uint32_t here = std::uint32_t(b.size());
        switch (rng() % 6) {
        case 0:
        case 1: {
            std::uint32_t target = functions[rng() % functions.size()];
            if (rng() % 50 == 0) target = 0x1000000u + rng() % 0x100;  // beyond the image
            std::uint32_t rel = target - (here + 5);
            b.push_back(rng() % 4 ? 0xE8 : 0xE9);
            for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(rel >> (8 * i)));
            break;
        }
        case 2: b.insert(b.end(), {0x48, 0x89, 0xE5}); break;
        case 3: b.insert(b.end(), {0x48, 0x8B, 0x45, std::uint8_t(rng() % 64 * 8)}); break;
        case 4: b.push_back(0xC3); break;
        default: b.push_back(std::uint8_t(rng()));
        }
    }
    b.resize(size);
    return b;
}

using Input = rartest::NamedBytes;
using rartest::archiveOf;

const std::vector<Input>& inputs() {
    static const std::vector<Input> v = {
        {"empty.txt", {}},
        {"one.bin", {0x42}},
        {"two.bin", {0x42, 0x42}},
        {"text.txt", text(400000, 1)},
        {"noise.bin", noise(150000, 2)},  // more symbols than one block holds
        {"zeros.bin", Bytes(300000, 0)},
        {"far.bin", farRepeats()},
        {"records.bin", records()},
        {"fields.bin", fields()},
        {"text-again.txt", text(50000, 1)},  // the start of text.txt: found across entries when solid
        {"program", program(300000, 13)},    // the x86 filter, in three blocks
        {"program-again", program(20000, 13)},  // filtered again at its own file offsets when solid
    };
    return v;
}

using rartest::extractedContents;

struct Case {
    int method;
    bool solid;
    const char* password;
};
const Case kCases[] = {
    {1, false, ""}, {2, false, ""}, {3, false, ""}, {4, false, ""}, {5, false, ""},
    {1, true, ""},  {3, true, ""},  {5, true, ""},  {3, false, "pw"}, {5, true, "pw"},
};

std::string describe(const Case& c) {
    return "-m" + std::to_string(c.method) + (c.solid ? " -s" : "") + (*c.password ? " -p" : "");
}

TEST(Pack, EveryMethodReadsBackByteExact) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(describe(c));
        Bytes archive = archiveOf(inputs(), c.method, c.solid, c.password);
        std::vector<Bytes> got = extractedContents(archive, c.password);
        ASSERT_EQ(got.size(), inputs().size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == inputs()[i].data) << inputs()[i].name;
    }
}

TEST(Pack, LongerInputsCrossTheEncodersBufferAndReadBack) {
    // Past the dictionary and the buffer behind it: the encoder moves its window along.
    Bytes big = text(7 << 20, 11);
    Bytes tail = noise(1 << 20, 12);
    big.insert(big.end(), tail.begin(), tail.end());
    big.insert(big.end(), tail.begin(), tail.begin() + 100000);  // 1 MiB back, after the move
    // A block seen again almost the dictionary's size back.
    const std::size_t back = rar::Pack29::kDictionarySize - 0x200;
    Bytes again(big.end() - std::ptrdiff_t(back), big.end() - std::ptrdiff_t(back) + 3000);
    big.insert(big.end(), again.begin(), again.end());
    for (int method : {1, 3}) {
        SCOPED_TRACE(method);
        Bytes archive = archiveOf({{"big.bin", big}}, method, false, "");
        EXPECT_LT(archive.size(), big.size() / 3);
        std::vector<Bytes> got = extractedContents(archive, "");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0] == big);
    }
}

// The decoder's x86 filter turns the encoder's blocks back into the program, wherever
// in the file the block lies (up to the end of the 16 MiB image it assumes).
TEST(Pack, X86FilterIsUndoneByTheDecodersFilter) {
    struct Case {
        const char* name;
        std::uint32_t fileOffset;
        std::size_t size;
    };
    const Case cases[] = {
        {"first block", 0, rar::X86Filter::kBlockSize},
        {"short last block", 3 * rar::X86Filter::kBlockSize, 777},
        {"just before the image's end", 0x1000000 - 0x8000, 0x8000},
        {"shorter than an instruction", 40, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes original = program(c.size + 64, 21);
        original.erase(original.begin(), original.begin() + 64);  // past the header
        std::mt19937 rng(3);
        // Displacements of every kind: near and far, forwards and backwards.
        for (std::size_t i = 0; i + 5 <= original.size(); i += 37) {
            original[i] = 0xE8;
            std::uint32_t rel = rng() % 3 == 0 ? rng() : std::uint32_t(int(rng() % 0x2000000) - 0x1000000);
            for (int k = 0; k < 4; ++k) original[i + 1 + std::size_t(k)] = std::uint8_t(rel >> (8 * k));
        }
        Bytes filtered = original;
        rar::X86Filter::encode(filtered.data(), filtered.size(), c.fileOffset);
        if (c.size >= 5) {
            EXPECT_NE(filtered, original) << "nothing was filtered";
        }
        rar::FilterParameters parameters;
        parameters.fileOffset = c.fileOffset;
        Bytes restored(filtered.size());
        rar::runStandardFilter(rar::FilterKind::X86CallsAndJumps, parameters, filtered.data(), filtered.size(),
                               restored.data());
        EXPECT_TRUE(restored == original);
    }
    EXPECT_FALSE(rar::X86Filter::covers(0x1000000 - 0x8000, 0x8001)) << "past the image the transform is not one to one";
}

TEST(Pack, ProgramsAreFilteredAndSmaller) {
    Bytes code = program(400000, 17);
    Bytes notAProgram = code;
    notAProgram[0] = 0;  // without the ELF signature the filter stays off
    for (int method : {3, 5}) {
        SCOPED_TRACE(method);
        Bytes filtered = archiveOf({{"a", code}}, method, false, ""), plain = archiveOf({{"a", notAProgram}}, method, false, "");
        EXPECT_LT(filtered.size(), plain.size() * 9 / 10);
        std::vector<Bytes> got = extractedContents(filtered, "");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0] == code);
    }
}

// Data that does not compress is stored rather than made larger in plain archives; the
// entry after a stored one is compressed again from a clean start. Solid archives keep
// every entry compressed, as later entries go on from the dictionary of earlier ones.
struct StoreCase {
    int method;
    bool solid;
    const char* password;
    std::vector<std::uint8_t> expectedMethods;  // of random, text, random again, text again
};
const StoreCase kStoreCases[] = {
    {3, false, "", {0x30, 0x33, 0x30, 0x33}},
    {5, false, "", {0x30, 0x35, 0x30, 0x35}},
    {3, false, "pw", {0x30, 0x33, 0x30, 0x33}},
    {5, false, "pw", {0x30, 0x35, 0x30, 0x35}},
    {3, true, "", {0x33, 0x33, 0x33, 0x33}},
    {5, true, "pw", {0x35, 0x35, 0x35, 0x35}},
};

const std::vector<Input>& incompressibleInputs() {
    static const std::vector<Input> v = {
        {"random.bin", noise(200000, 21)},
        {"text.txt", text(100000, 22)},
        {"random-again.bin", noise(70001, 23)},  // not whole AES blocks
        {"text-again.txt", text(30000, 22)},
    };
    return v;
}

std::string describe(const StoreCase& c) { return describe(Case{c.method, c.solid, c.password}); }

TEST(Pack, DataThatDoesNotCompressIsStored) {
    for (const StoreCase& c : kStoreCases) {
        SCOPED_TRACE(describe(c));
        const auto& files = incompressibleInputs();
        Bytes archive = archiveOf(files, c.method, c.solid, c.password);
        rar::MemorySource source(archive);
        rar::ArchiveReader reader(source, c.password);
        rar::ArchiveEntry e;
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].name);
            ASSERT_TRUE(reader.nextEntry(e));
            EXPECT_EQ(e.method, c.expectedMethods[i]);
            if (e.method == 0x30) {
                const std::uint64_t stored = *c.password ? (files[i].data.size() + 15) / 16 * 16 : files[i].data.size();
                EXPECT_EQ(e.packedSize, stored);
            }
            rar::VectorSink sink;
            reader.extract(e, sink);
            EXPECT_TRUE(sink.bytes == files[i].data);
        }
        EXPECT_FALSE(reader.nextEntry(e)) << "nothing after the last entry";
    }
}

TEST(Pack, HigherMethodsAndSolidArchivesAreSmaller) {
    std::vector<Input> files;
    for (unsigned i = 0; i < 20; ++i) files.push_back({"f" + std::to_string(i), text(20000, 100 + i % 3)});
    auto size = [&](int method, bool solid) { return archiveOf(files, method, solid, "").size(); };
    std::size_t plain = 20 * 20000;
    EXPECT_LT(size(1, false), plain / 2);
    EXPECT_LE(size(5, false), size(3, false));
    EXPECT_LE(size(3, false), size(1, false));
    EXPECT_LT(size(3, true), size(3, false) / 2);  // the same texts again cost almost nothing
    EXPECT_EQ(archiveOf(files, 0, false, "").size(), archiveOf(files, 0, true, "").size())
        << "-m0 stays stored, -s does not change it";
}

// A solid entry's first tables may be sent as changes to the last entry's, which both
// decoders keep; after alike texts that is the cheaper way, after the first entry there
// is nothing to change. The flag is the second bit of an entry's packed data.
TEST(Pack, SolidEntriesSendTablesAsChangesToTheLastOnes) {
    std::vector<Input> files;
    for (unsigned i = 0; i < 6; ++i) files.push_back({"t" + std::to_string(i), text(6000, 200 + i)});
    files.push_back({"after-noise", noise(3000, 31)});
    files.push_back({"text-after-noise", text(6000, 207)});
    for (int method : {3, 5}) {
        SCOPED_TRACE(method);
        const Bytes archive = archiveOf(files, method, true, "");
        rar::MemorySource source(archive);
        rar::ArchiveReader reader(source, "");
        rar::ArchiveEntry e;
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].name);
            ASSERT_TRUE(reader.nextEntry(e));
            const bool changes = (archive.at(std::size_t(e.dataOffset)) & 0x40) != 0;
            if (i == 0) {
                EXPECT_FALSE(changes);
            } else if (i <= 5) {
                EXPECT_TRUE(changes);
            }
            rar::VectorSink sink;
            reader.extract(e, sink);
            EXPECT_TRUE(sink.bytes == files[i].data);
        }
#ifndef _WIN32
        if (!rartest::officialDecoderInstalled()) continue;
        test_support::ScratchFolder scratch;
        const fs::path path = scratch.Root() / "changes.rar";
        rartest::writeFileBytes(path, archive);
        rartest::Json result = rartest::officialDecoding(path, "");
        if (result.isNull()) continue;
        ASSERT_TRUE(result["error"].isNull()) << result["error"].string;
        ASSERT_EQ(result["entries"].array.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(result["entries"].array[i]["sha256"].string, rartest::sha256Hex(files[i].data)) << files[i].name;
#endif
    }
}

// The code-length tables against the decoder: a block of literals under each table,
// the first sent whole, the second as changes to the first, read back through the
// codes the decoder built from them. The shapes give the runs of zeros and of equal
// lengths at the edges of their counts (3, 10, 11, 138 and past it).
constexpr std::size_t kTableSymbols[4] = {299, 60, 17, 28};
using Counts = std::vector<std::uint32_t>;  // all four tables, 404 counts

Counts tableCounts(const std::vector<std::uint32_t>& literals, unsigned seed) {
    std::mt19937 rng(seed);
    Counts c(404, 0);
    std::copy(literals.begin(), literals.end(), c.begin());
    c[256] = 1;  // the end of the block
    for (std::size_t i = 257; i < 299; ++i) c[i] = rng() % 3 == 0 ? rng() % 50 : 0;
    for (std::size_t i = 299; i < 404; ++i) c[i] = rng() % 4 == 0 ? 0 : 1 + rng() % 500;
    return c;
}
std::vector<std::uint32_t> literalsWithGaps(std::initializer_list<unsigned> gaps) {
    std::vector<std::uint32_t> l(256, 0);
    std::size_t at = 0;
    for (unsigned gap : gaps) {
        at += gap;
        if (at < 256) l[at++] = 7;
    }
    return l;
}
std::vector<Counts> tableShapes() {
    std::vector<Counts> shapes = {
        tableCounts(literalsWithGaps({'a'}), 1),                         // one literal among 255 unused
        tableCounts(std::vector<std::uint32_t>(256, 5), 2),             // all alike: runs past 138
        tableCounts(literalsWithGaps({3, 10, 11, 138, 2, 1}), 3),       // zero runs at the edges
        tableCounts(literalsWithGaps({0, 0, 139, 0, 0, 0, 140}), 4),
    };
    std::mt19937 rng(5);
    for (unsigned k = 0; k < 40; ++k) {
        std::vector<std::uint32_t> l(256, 0);
        const unsigned used = 1 + rng() % 256;
        for (unsigned i = 0; i < used; ++i) l[rng() % 256] = 1 + (rng() % 4 == 0 ? rng() % 3 : rng() % 2000);
        shapes.push_back(tableCounts(l, 100 + k));
    }
    return shapes;
}

TEST(PackTables, EveryShapeOfLengthsReadsBackThroughTheDecoder) {
    const std::vector<Counts> shapes = tableShapes();
    for (std::size_t a = 0; a < shapes.size(); ++a) {
        const std::size_t b = (a * 7 + 3) % shapes.size();
        SCOPED_TRACE("tables " + std::to_string(a) + " then " + std::to_string(b));
        std::uint8_t lengths[2][404];
        for (int k = 0; k < 2; ++k) {
            std::size_t offset = 0;
            for (std::size_t t = 0; t < 4; ++t) {
                rar::buildCodeLengths(shapes[k ? b : a].data() + offset, kTableSymbols[t], 15, lengths[k] + offset);
                offset += kTableSymbols[t];
            }
        }
        Bytes packed, expected;
        rar::BitOutput bits(packed);
        std::mt19937 rng{unsigned(a)};
        for (int k = 0; k < 2; ++k) {
            bits.write(0, 1);  // an LZ block
            rar::LengthTableCoding(lengths[k], k ? lengths[0] : nullptr, 404).write(bits);
            std::uint32_t codes[299];
            rar::assignCanonicalCodes(lengths[k], 299, codes);
            std::vector<std::uint8_t> used;
            for (unsigned v = 0; v < 256; ++v)
                if (lengths[k][v]) used.push_back(std::uint8_t(v));
            for (int i = 0; i < 300; ++i) {
                const std::uint8_t v = used[rng() % used.size()];
                bits.write(codes[v], lengths[k][v]);
                expected.push_back(v);
            }
            bits.write(codes[256], lengths[k][256]);
            if (k == 0) {
                bits.write(1, 1);  // new tables follow
            } else {
                bits.write(0, 1);  // the entry ends
                bits.write(1, 1);
            }
            bits.alignToByte();
        }
        rartest::MemoryInput in(packed);
        rar::VectorSink out;
        rar::makeUnpacker(29, 1 << 20)->unpack(in, out, expected.size(), false);
        EXPECT_TRUE(out.bytes == expected);
    }
}

TEST(Pack, OfficialDecoderReadsEveryMethodByteExact) {
#ifdef _WIN32
    GTEST_SKIP() << "the official decoder runs in Node.js on the build machine; see the native build";
#endif
    if (!rartest::officialDecoderInstalled()) GTEST_SKIP() << "node-unrar-js not installed (run ./run deps)";
    test_support::ScratchFolder scratch;
    for (const Case& c : kCases) {
        SCOPED_TRACE(describe(c));
        fs::path path = scratch.Root() / ("m" + std::to_string(c.method) + (c.solid ? "s" : "") + c.password + ".rar");
        rartest::writeFileBytes(path, archiveOf(inputs(), c.method, c.solid, c.password));
        rartest::Json result = rartest::officialDecoding(path, c.password);
        if (result.isNull()) GTEST_SKIP() << "node did not run";
        ASSERT_TRUE(result["error"].isNull()) << result["error"].string;
        ASSERT_EQ(result["entries"].array.size(), inputs().size());
        for (std::size_t i = 0; i < inputs().size(); ++i) {
            EXPECT_EQ(result["entries"].array[i]["name"].string, inputs()[i].name);
            EXPECT_EQ(result["entries"].array[i]["sha256"].string, rartest::sha256Hex(inputs()[i].data))
                << inputs()[i].name;
        }
    }
}

TEST(Pack, OfficialDecoderReadsStoredEntriesByteExact) {
#ifdef _WIN32
    GTEST_SKIP() << "the official decoder runs in Node.js on the build machine; see the native build";
#endif
    if (!rartest::officialDecoderInstalled()) GTEST_SKIP() << "node-unrar-js not installed (run ./run deps)";
    test_support::ScratchFolder scratch;
    const auto& files = incompressibleInputs();
    for (const StoreCase& c : kStoreCases) {
        SCOPED_TRACE(describe(c));
        fs::path path = scratch.Root() / ("store-m" + std::to_string(c.method) + (c.solid ? "s" : "") + c.password + ".rar");
        rartest::writeFileBytes(path, archiveOf(files, c.method, c.solid, c.password));
        rartest::Json result = rartest::officialDecoding(path, c.password);
        if (result.isNull()) GTEST_SKIP() << "node did not run";
        ASSERT_TRUE(result["error"].isNull()) << result["error"].string;
        ASSERT_EQ(result["entries"].array.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(result["entries"].array[i]["sha256"].string, rartest::sha256Hex(files[i].data)) << files[i].name;
    }
}

}  // namespace
