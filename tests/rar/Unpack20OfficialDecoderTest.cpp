// Long random 2.0 streams (every kind of match, distances up to the 1 MiB window, table
// changes with and without the old lengths, multimedia blocks of two to four channels long
// enough for the prediction weights to adapt many times; the same data marked as unpack
// version 26) put into archives that the official decoder (node-unrar-js) extracts: its
// output must be ours. The shared fixtures
// hold few such streams, and none runs in a clean clone.
#include <gtest/gtest.h>

#include <random>

#include "streams/DataSink.h"
#include "ScratchFolder.h"
#include "support/OfficialDecoder.h"
#include "support/PackedStream.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"
#include "unpack/LzTables.h"
#include "unpack/Unpacker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rartest::BitWriter;

constexpr int kMainSymbols = 298, kDistanceSymbols = 48, kLengthSymbols = 28, kAudioSymbols = 257;

// Writes a 2.0 stream in which every code gives all its symbols one length, so a
// symbol's code is its number in that many bits. It follows the decoded size and the
// recent distances only to choose matches that stay inside the data.
class StreamWriter {
public:
    explicit StreamWriter(unsigned seed) : gen_(seed) {}

    // Table of a block; `width` is the code length of every symbol (it changes between
    // tables, so kept tables test the adding of lengths).
    void lzTables(int width, bool keep) {
        w_.bits(0, 1).bits(keep, 1);
        preCode();
        std::vector<int> lengths(kMainSymbols + kDistanceSymbols + kLengthSymbols, 0);
        for (int i = 0; i < kMainSymbols; ++i) lengths[i] = width;
        for (int i = 0; i < kDistanceSymbols; ++i) lengths[kMainSymbols + i] = 6;
        for (int i = 0; i < kLengthSymbols; ++i) lengths[kMainSymbols + kDistanceSymbols + i] = 5;
        writeLengths(lengths, keep);
        audio_ = false;
        mainWidth_ = width;
    }
    void audioTables(int channels, bool keep) {
        w_.bits(1, 1).bits(keep, 1).bits(std::uint32_t(channels - 1), 2);
        preCode();
        writeLengths(std::vector<int>(std::size_t(kAudioSymbols * channels), 9), keep);
        audio_ = true;
        channels_ = channels;
        if (channel_ >= channels) channel_ = 0;
    }

    void literal() { symbol(int(gen_() % 256)), ++size_; }
    void audioByte() {
        std::normal_distribution<double> error(0.0, 4.0);
        w_.bits(std::uint32_t(int(std::lround(error(gen_)))) & 0xFF, 9);
        ++size_;
        channel_ = (channel_ + 1) % channels_;
    }
    void endAudioBlock() { w_.bits(256, 9); }  // new tables follow
    void endLzBlock() { symbol(269); }

    // One match of a random kind whose distance stays inside the data decoded so far.
    void match() {
        const int kind = int(gen_() % 4);
        if (kind == 0 && matches_ >= 4) {  // one of the four recent distances
            int back = int(gen_() % 4);
            std::uint32_t distance = recent_[(next_ - back - 1) & 3];
            int slot = int(gen_() % kLengthSymbols);
            symbol(257 + back);
            w_.bits(std::uint32_t(slot), 5);
            std::uint32_t length = rar::kLengthBase[slot] + 2u + extra(rar::kLengthBits[slot]);
            if (distance >= 0x101) length += 1 + (distance >= 0x2000) + (distance >= 0x40000);
            record(length, distance);
        } else if (kind == 1 && matches_ >= 1) {  // the last match again
            symbol(256);
            record(lastLength_, lastDistance_);
        } else if (kind == 2 && size_ >= 256) {  // length 2, short distance
            int slot = int(gen_() % 8);
            symbol(261 + slot);
            record(2, rar::kShortBase[slot] + 1u + extra(rar::kShortBits[slot]));
        } else {
            int maxSlot = 0;
            while (maxSlot + 1 < kDistanceSymbols && rar::kDistance.base[maxSlot + 1] + 1 + ((1u << rar::kDistance.bits[maxSlot + 1]) - 1) <= size_)
                ++maxSlot;
            if (size_ == 0) return literal();
            int slot = int(gen_() % kLengthSymbols), distanceSlot = int(gen_() % (maxSlot + 1));
            symbol(270 + slot);
            std::uint32_t length = rar::kLengthBase[slot] + 3u + extra(rar::kLengthBits[slot]);
            w_.bits(std::uint32_t(distanceSlot), 6);
            std::uint32_t distance = rar::kDistance.base[distanceSlot] + 1u + extra(rar::kDistance.bits[distanceSlot]);
            length += (distance >= 0x2000) + (distance >= 0x40000);
            record(length, distance);
        }
    }

    std::uint64_t size() const { return size_; }
    Bytes done() {
        w_.repeat(0, 8, 8);  // the decoder may look a little past the end
        return w_.done();
    }
    // The data of one entry of a solid archive; the next entry goes on with the state.
    Bytes takeEntry() {
        Bytes entry = done();
        w_ = BitWriter();
        return entry;
    }

private:
    void preCode() { w_.repeat(5, 4, 19); }  // pre-code symbol s is the 5-bit number s
    void writeLengths(const std::vector<int>& lengths, bool keep) {
        if (!keep) previous_.assign(previous_.size(), 0);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            w_.bits(std::uint32_t((lengths[i] - previous_[i]) & 0xF), 5);
            previous_[i] = lengths[i];
        }
    }
    void symbol(int s) { w_.bits(std::uint32_t(s), mainWidth_); }
    std::uint32_t extra(int bits) {
        if (bits == 0) return 0;
        std::uint32_t v = gen_() & ((1u << bits) - 1);
        w_.bits(v, bits);
        return v;
    }
    void record(std::uint32_t length, std::uint32_t distance) {
        recent_[next_++ & 3] = distance;
        lastLength_ = length;
        lastDistance_ = distance;
        ++matches_;
        size_ += length;
    }

    std::mt19937 gen_;
    BitWriter w_;
    std::vector<int> previous_ = std::vector<int>(kAudioSymbols * 4, 0);
    bool audio_ = false;
    int mainWidth_ = 9, channels_ = 1, channel_ = 0;
    std::uint64_t size_ = 0, matches_ = 0;
    std::uint32_t recent_[4] = {}, lastLength_ = 0, lastDistance_ = 0;
    unsigned next_ = 0;
};

Bytes ourDecoding(const Bytes& packed, std::uint64_t size, int version) {
    auto unpacker = rar::makeUnpacker(version, 0x100000);
    rartest::MemoryInput in(packed);
    rar::VectorSink out;
    unpacker->unpack(in, out, size, false);
    return out.bytes;
}

Bytes lzStream(std::uint64_t& size) {
    StreamWriter s(11);
    s.lzTables(9, false);
    for (int block = 0; block < 4; ++block) {
        while (s.size() < std::uint64_t(block + 1) * 400000) {
            if (s.size() < 2000 || s.size() % 3 == 0) s.literal();
            s.match();
        }
        s.endLzBlock();
        s.lzTables(block % 2 ? 9 : 10, block != 1);
    }
    for (int i = 0; i < 100; ++i) s.literal();
    size = s.size();
    return s.done();
}

Bytes audioStream(std::uint64_t& size) {
    StreamWriter s(12);
    s.audioTables(3, false);
    for (int i = 0; i < 30000; ++i) s.audioByte();
    s.endAudioBlock();
    s.lzTables(9, false);
    for (int i = 0; i < 300; ++i) s.literal(), s.match();
    s.endLzBlock();
    s.audioTables(2, true);
    for (int i = 0; i < 20001; ++i) s.audioByte();
    s.endAudioBlock();
    s.audioTables(4, false);
    for (int i = 0; i < 20000; ++i) s.audioByte();
    size = s.size();
    return s.done();
}

TEST(Unpack20OfficialDecoder, ExtractsOurRandomStreamsAsWeDo) {
    if (!rartest::officialDecoderInstalled()) GTEST_SKIP() << "node-unrar-js not installed (run ./run deps)";
    test_support::ScratchFolder scratch;
    const struct {
        const char* name;
        Bytes (*stream)(std::uint64_t&);
        int version;
    } cases[] = {{"lz.bin", lzStream, 20}, {"audio.wav", audioStream, 20}, {"lz-version26.bin", lzStream, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t size = 0;
        Bytes packed = c.stream(size);
        Bytes ours = ourDecoding(packed, size, c.version);
        ASSERT_EQ(ours.size(), size);
#ifdef _WIN32
        GTEST_SKIP() << "the official decoder runs in Node.js on the build machine; see the native build";
#endif
        fs::path path = scratch.Root() / (std::string(c.name) + ".rar");
        rartest::writeFileBytes(path, rartest::compressedArchive(c.name, packed, ours, c.version, 0x33));
        rartest::Json result = rartest::officialDecoding(path);
        if (result.isNull()) GTEST_SKIP() << "node did not run";
        ASSERT_TRUE(result["error"].isNull()) << result["error"].string;
        ASSERT_EQ(result["entries"].array.size(), 1u);
        EXPECT_EQ(result["entries"].array[0]["sha256"].string, rartest::sha256Hex(ours));
    }
}

// Two entries of a solid archive: the first ends with new tables after its last byte,
// the second has none of its own and goes on with the first one's window, recent
// distances, codes, channel and prediction state.
struct SolidPair {
    Bytes first, second;
    std::uint64_t firstSize = 0, secondSize = 0;
};

SolidPair lzSolidPair() {
    StreamWriter s(13);
    SolidPair p;
    s.lzTables(9, false);
    while (s.size() < 50000) s.literal(), s.match();
    s.endLzBlock();
    s.lzTables(10, true);
    p.firstSize = s.size();
    p.first = s.takeEntry();
    while (s.size() < p.firstSize + 40000) s.match(), s.literal();
    p.secondSize = s.size() - p.firstSize;
    p.second = s.takeEntry();
    return p;
}

SolidPair audioSolidPair() {
    StreamWriter s(14);
    SolidPair p;
    s.audioTables(3, false);
    for (int i = 0; i < 5000; ++i) s.audioByte();
    s.endAudioBlock();
    s.audioTables(2, true);
    p.firstSize = s.size();
    p.first = s.takeEntry();
    for (int i = 0; i < 3001; ++i) s.audioByte();
    p.secondSize = s.size() - p.firstSize;
    p.second = s.takeEntry();
    return p;
}

TEST(Unpack20OfficialDecoder, SolidEntriesGoOnWithTheTablesSetAfterThePreviousEntry) {
    if (!rartest::officialDecoderInstalled()) GTEST_SKIP() << "node-unrar-js not installed (run ./run deps)";
    test_support::ScratchFolder scratch;
    const struct {
        const char* name;
        SolidPair (*pair)();
    } cases[] = {{"lz", lzSolidPair}, {"audio", audioSolidPair}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SolidPair p = c.pair();
        auto unpacker = rar::makeUnpacker(20, 0x100000);
        rartest::MemoryInput in1(p.first), in2(p.second);
        rar::VectorSink out1, out2;
        unpacker->unpack(in1, out1, p.firstSize, false);
        unpacker->unpack(in2, out2, p.secondSize, true);
        ASSERT_EQ(out2.bytes.size(), p.secondSize);
#ifdef _WIN32
        GTEST_SKIP() << "the official decoder runs in Node.js on the build machine; see the native build";
#endif
        fs::path path = scratch.Root() / (std::string(c.name) + "-solid.rar");
        rartest::writeFileBytes(path, rartest::compressedArchive({{"first.bin", p.first, out1.bytes},
                                                                  {"second.bin", p.second, out2.bytes}},
                                                                 20, 0x33, true));
        rartest::Json result = rartest::officialDecoding(path);
        if (result.isNull()) GTEST_SKIP() << "node did not run";
        ASSERT_TRUE(result["error"].isNull()) << result["error"].string;
        ASSERT_EQ(result["entries"].array.size(), 2u);
        EXPECT_EQ(result["entries"].array[0]["sha256"].string, rartest::sha256Hex(out1.bytes));
        EXPECT_EQ(result["entries"].array[1]["sha256"].string, rartest::sha256Hex(out2.bytes));
    }
}

}  // namespace
