// PPM streams from the archiver's PPM encoder, put into archives that the official decoder (node-unrar-js)
// extracts. The encoder runs the library's model, so the official decoder reproduces the data
// only if its model learns exactly as ours does: through restarts when memory runs out, merges
// of free blocks and units taken from the text area, at several orders. The shared fixtures never
// run a model out of memory; this is where that path meets the original.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "format/ArchiveReader.h"
#include "streams/ByteSource.h"
#include "streams/DataSink.h"
#include "support/MiniJson.h"
#include "support/OfficialDecoder.h"
#include "pack/ppmd/PpmdEncoder.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"
#include "ScratchFolder.h"

namespace {

#ifndef _WIN32
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kEscape = 2;          // the escape byte of a header that sets none
constexpr std::uint8_t kEndOfData = 2;       // escape + 2: the entry's data ends

// One PPM block with the whole entry, ended by the end-of-data command. `data` must not hold
// the escape byte.
Bytes ppmEntryData(const Bytes& data, unsigned memoryMb, unsigned order) {
    Bytes packed;
    rar::ppmd::PpmdEncoder enc(packed);
    enc.startNewModel(memoryMb, order);
    enc.encode(data);
    enc.encode(kEscape);
    enc.encode(kEndOfData);
    enc.finishBlock();
    return packed;
}

Bytes withoutEscapeByte(Bytes data) {
    for (auto& b : data)
        if (b == kEscape) b = kEscape + 1;
    return data;
}

Bytes letterText(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out) b = std::uint8_t("abcdefghij klmnop\n"[gen() % 18]);
    return out;
}

Bytes counterRecords(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out;
    for (std::uint32_t i = 0; out.size() < size; ++i) {
        std::uint32_t v = i * 2654435761u;
        for (std::uint8_t b : {std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(v >> 24),
                               std::uint8_t(gen() % 5 == 0 ? 0xFF : 0), std::uint8_t(0x40 + i % 64)})
            out.push_back(b);
    }
    out.resize(size);
    return withoutEscapeByte(out);
}

Bytes noise(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes out(size);
    for (auto& b : out) b = std::uint8_t(gen());
    return withoutEscapeByte(out);
}

#endif  // _WIN32

TEST(PpmdOfficialDecoder, ExtractsOurStreamsThroughModelRestarts) {
#ifdef _WIN32
    GTEST_SKIP() << "the official decoder runs in Node.js on the build machine; see the native build";
#else
    if (!rartest::officialDecoderInstalled()) GTEST_SKIP() << "node-unrar-js not installed (run ./run deps)";
    const struct {
        const char* name;
        Bytes data;
        unsigned memoryMb;
        unsigned order;
    } cases[] = {
        // 1 MB models run out of memory several times over these sizes (restarts, merges of free
        // blocks, units from the text area); the 16 MB one never does.
        {"text-order16.txt", letterText(600000, 1), 1, 16},
        {"records-order6.bin", counterRecords(600000, 2), 1, 6},
        {"noise-order64.bin", noise(300000, 3), 1, 64},
        {"noise-order3.bin", noise(800000, 4), 1, 3},
        {"records-order2.bin", counterRecords(1500000, 5), 1, 2},
        {"text-order8-16mb.txt", letterText(300000, 6), 16, 8},
    };
    test_support::ScratchFolder scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = scratch.Root() / (std::string(c.name) + ".rar");
        rartest::writeFileBytes(path, rartest::compressedArchive(c.name, ppmEntryData(c.data, c.memoryMb, c.order), c.data, 29, 0x35));
        rartest::Json result = rartest::officialDecoding(path);
        if (result.isNull()) GTEST_SKIP() << "node did not run";
        ASSERT_TRUE(result["error"].isNull()) << result["error"].string;
        ASSERT_EQ(result["entries"].array.size(), 1u);
        EXPECT_EQ(result["entries"].array[0]["sha256"].string, rartest::sha256Hex(c.data));
    }
#endif
}

// A block's header sets the escape byte; the next block, going on with the same model, has a
// header without one: the escape byte stays (it does not fall back to the default), in the
// official decoder and in ours.
TEST(PpmdOfficialDecoder, LaterBlockHeadersKeepTheEscapeByte) {
#ifdef _WIN32
    GTEST_SKIP() << "the official decoder runs in Node.js on the build machine; see the native build";
#else
    if (!rartest::officialDecoderInstalled()) GTEST_SKIP() << "node-unrar-js not installed (run ./run deps)";
    const std::uint8_t chosen = 0x2A;
    auto avoid = [&](Bytes d) {
        for (auto& b : d)
            if (b == kEscape || b == chosen) b = 'x';
        return d;
    };
    // Block one sets the escape byte and ends with escape + 0; block two goes on with the model,
    // copies with escape + 5 (the last byte again, length + 4 times), and ends the data.
    Bytes first = avoid(noise(3000, 7)), second = avoid(letterText(5000, 8)), third = avoid(letterText(2000, 9));
    const std::uint8_t repeatCommand = 5, repeatLength = 10;
    Bytes whole = first;
    whole.insert(whole.end(), second.begin(), second.end());
    whole.insert(whole.end(), repeatLength + 4u, second.back());
    whole.insert(whole.end(), third.begin(), third.end());
    test_support::ScratchFolder scratch;
    std::vector<int> accepted;
    for (std::uint8_t secondEscape : {chosen, kEscape}) {
        Bytes packed;
        rar::ppmd::PpmdEncoder enc(packed);
        enc.startNewModel(2, 8, chosen);
        enc.encode(first);
        enc.encode(chosen);
        enc.encode(0);
        enc.finishBlock();
        enc.startSameModel();
        enc.encode(second);
        for (std::uint8_t b : {secondEscape, repeatCommand, repeatLength}) enc.encode(b);
        enc.encode(third);
        enc.encode(secondEscape);
        enc.encode(kEndOfData);
        enc.finishBlock();
        fs::path path = scratch.Root() / ("escape" + std::to_string(secondEscape) + ".rar");
        rartest::writeFileBytes(path, rartest::compressedArchive("two-blocks.bin", packed, whole, 29, 0x35));
        rartest::Json result = rartest::officialDecoding(path);
        if (result.isNull()) GTEST_SKIP() << "node did not run";
        if (result["error"].isNull() && result["entries"].array.size() == 1 &&
            result["entries"].array[0]["sha256"].string == rartest::sha256Hex(whole))
            accepted.push_back(secondEscape);

        if (secondEscape == chosen) {   // ours, through the reader and the format's decoder
            Bytes archive = rartest::readFileBytes(path);
            rar::MemorySource source(archive);
            rar::ArchiveReader reader(source, "");
            rar::ArchiveEntry entry;
            ASSERT_TRUE(reader.nextEntry(entry));
            rar::VectorSink sink;
            reader.extract(entry, sink);
            EXPECT_TRUE(sink.bytes == whole);
        }
    }
    EXPECT_EQ(accepted, std::vector<int>{chosen});
#endif
}

}  // namespace
