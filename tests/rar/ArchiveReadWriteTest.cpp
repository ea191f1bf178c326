// Writer and reader together: round trips, wrong passwords, truncated, corrupted and
// foreign input, and the bounded buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <random>
#include <sstream>

#include "format/ArchiveFormat.h"
#include "format/ArchiveReader.h"
#include "format/ArchiveWriter.h"
#include "streams/Crc32.h"
#include "streams/RarError.h"
#include "streams/WriteBehind.h"
#include "support/ArchiveBuilder.h"
#include "support/ArchiveContents.h"
#include "support/TestFiles.h"

namespace {

using rartest::Protection;
using rartest::TestEntry;

std::vector<std::uint8_t> pseudoRandom(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> v(size);
    for (auto& b : v) b = std::uint8_t(gen());
    return v;
}

using ReadBack = rartest::ExtractedEntry;
using rartest::extractAll;

// The kind of RarError that reading everything gives, or nothing.
std::optional<rar::ErrorKind> readError(const std::vector<std::uint8_t>& archive, const std::string& password,
                                        rar::KeyCache* keys = nullptr) {
    try {
        extractAll(archive, password, keys);
    } catch (const rar::RarError& e) {
        return e.kind();
    }
    return std::nullopt;
}

const std::vector<TestEntry>& sampleEntries() {
    static const std::vector<TestEntry> entries = [] {
        std::vector<TestEntry> v = {
            {"Data", {}, true},
            {"Data/Папка", {}, true},
            {"Data/Папка/Файл.txt", rartest::bytesOf("Привет, мир"), false},
            {"Harvex.exe", rartest::bytesOf("MZ fake program"), false},
        };
        // Sizes around the AES block and the reader's chunk.
        for (std::size_t size : {0, 1, 15, 16, 17, 65537, 200000})
            v.push_back({"sizes/" + std::to_string(size) + ".bin", pseudoRandom(size, unsigned(size)), false});
        return v;
    }();
    return entries;
}

class RoundTrip : public ::testing::TestWithParam<Protection> {};

TEST_P(RoundTrip, EveryEntryComesBackAsWritten) {
    const Protection protection = GetParam();
    auto archive = rartest::buildArchive(sampleEntries(), protection, rartest::kPayloadPassword);
    auto entries = extractAll(archive, rartest::kPayloadPassword);
    ASSERT_EQ(entries.size(), sampleEntries().size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& want = sampleEntries()[i];
        const auto& got = entries[i];
        EXPECT_EQ(got.entry.name, want.name);
        EXPECT_EQ(got.entry.directory, want.directory) << want.name;
        EXPECT_EQ(got.entry.unpackedSize, want.data.size()) << want.name;
        EXPECT_EQ(got.entry.method, rar::format::kMethodStore);
        EXPECT_EQ(got.entry.encrypted, protection != Protection::None && !want.directory) << want.name;
        EXPECT_TRUE(got.data == want.data) << want.name;
    }
}

TEST_P(RoundTrip, EncryptedHeadersHideNamesAndPlainOnesShowThem) {
    const Protection protection = GetParam();
    auto archive = rartest::buildArchive(sampleEntries(), protection, rartest::kPayloadPassword);
    const std::string name = "Harvex.exe";
    bool visible = std::search(archive.begin(), archive.end(), name.begin(), name.end()) != archive.end();
    EXPECT_EQ(visible, protection != Protection::Headers);
    rar::MemorySource source(archive);
    EXPECT_EQ(rar::ArchiveReader(source, rartest::kPayloadPassword).headersEncrypted(),
              protection == Protection::Headers);
}

TEST_P(RoundTrip, WrongOrMissingPasswordIsReportedAsSuch) {
    const Protection protection = GetParam();
    if (protection == Protection::None) GTEST_SKIP() << "no password involved";
    std::vector<TestEntry> entries = {{"secret.txt", rartest::bytesOf("forty-two bytes of very secret content...."), false}};
    auto archive = rartest::buildArchive(entries, protection, rartest::kPayloadPassword);
    for (const std::string& wrong : {std::string("wrong"), rartest::kPayloadPassword + "x",
                                     rartest::kPayloadPassword.substr(0, 43)})
        EXPECT_EQ(readError(archive, wrong), rar::ErrorKind::WrongPassword) << wrong;
    EXPECT_EQ(readError(archive, ""), rar::ErrorKind::MissingPassword);
}

// Same names, kinds, sizes, CRCs and contents.
bool sameContent(const std::vector<ReadBack>& a, const std::vector<ReadBack>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ReadBack& x, const ReadBack& y) {
        return x.entry.name == y.entry.name && x.entry.directory == y.entry.directory &&
               x.entry.unpackedSize == y.entry.unpackedSize && x.entry.crc32 == y.entry.crc32 && x.data == y.data;
    });
}

const std::vector<TestEntry>& smallEntries() {
    static const std::vector<TestEntry> entries = {{"a/one.txt", rartest::bytesOf("hello"), false},
                                                   {"a", {}, true},
                                                   {"two.bin", pseudoRandom(40, 2), false}};
    return entries;
}

// Salts of the archives below come from this seed, so each run checks the same bytes:
// with random salts, whether a scrambled AES block passes a 16-bit header CRC (1 in
// 65536) or leaves a header's last bytes unchanged (see below) would change from run
// to run. With this seed, one flip in the last block of a header goes unnoticed, so the
// flip test below also checks what is read back then.
constexpr unsigned kSaltSeed = 2902;

// Every byte of a small archive is covered by a header CRC, the data CRC or (with
// encryption) both, with one exception that the format leaves open: an encrypted
// header is padded with zeros to whole AES blocks, and no CRC covers that padding
// (EncryptedHeaders.OnlyThePaddingIsLeftUnchecked). A flipped bit in the last AES
// block of such a header scrambles that whole block on decryption; the header CRC
// notices unless the header's own bytes in the block come out unchanged (1 in 256 for
// each), and then only the padding differs and the reader must read exactly what was
// written. Anything else unnoticed is a fault.
TEST_P(RoundTrip, AnyFlippedByteIsAnError) {
    const Protection protection = GetParam();
    auto archive = rartest::buildArchive(smallEntries(), protection, "pw", kSaltSeed);
    // Ciphertext blocks that hold padding: [first, last) byte offsets.
    std::vector<std::pair<std::size_t, std::size_t>> paddedBlocks;
    if (protection == Protection::Headers) {
        for (const auto& h : rartest::encryptedHeaders(archive, "pw"))
            if (h.size % 16 != 0)
                paddedBlocks.emplace_back(h.cipherOffset() + h.paddedSize - 16, h.cipherOffset() + h.paddedSize);
        ASSERT_EQ(paddedBlocks.size(), 4u) << "three entries and the end block";
    }
    rar::KeyCache keys;
    const auto original = extractAll(archive, "pw", &keys);
    ASSERT_EQ(original.size(), smallEntries().size());
    for (std::size_t i = 0; i < archive.size(); ++i) {
        auto damaged = archive;
        damaged[i] ^= 0x01;
        std::vector<ReadBack> got;
        try {
            got = extractAll(damaged, "pw", &keys);
        } catch (const rar::RarError&) {
            continue;
        }
        bool inPaddedBlock = std::any_of(paddedBlocks.begin(), paddedBlocks.end(),
                                         [i](const auto& b) { return i >= b.first && i < b.second; });
        EXPECT_TRUE(inPaddedBlock) << "flip at offset " << i << " went unnoticed";
        EXPECT_TRUE(sameContent(got, original)) << "flip at offset " << i << " was read as other content";
    }
}

TEST_P(RoundTrip, TruncationAtAnyPointIsAnError) {
    const Protection protection = GetParam();
    auto archive = rartest::buildArchive(smallEntries(), protection, "pw");
    auto blocks = protection == Protection::Headers ? std::vector<std::size_t>{} : rartest::blockOffsets(archive);
    rar::KeyCache keys;
    for (std::size_t cut = 0; cut < archive.size(); ++cut) {
        std::vector<std::uint8_t> part(archive.begin(), archive.begin() + std::ptrdiff_t(cut));
        auto error = readError(part, "pw", &keys);
        // Archives of RAR 1.5/2.x may end without an end block, so a plain archive cut
        // exactly between two blocks reads as a shorter archive; nothing else may pass.
        bool atBlockStart = std::find(blocks.begin(), blocks.end(), cut) != blocks.end();
        if (!atBlockStart) {
            EXPECT_TRUE(error) << "cut at " << cut << " went unnoticed";
        }
        if (cut >= 7 && error) {
            EXPECT_TRUE(*error == rar::ErrorKind::Truncated || *error == rar::ErrorKind::WrongPassword)
                << "cut at " << cut;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Protections, RoundTrip,
                         ::testing::Values(Protection::None, Protection::Data, Protection::Headers),
                         [](const auto& info) { return std::string(rartest::protectionName(info.param)); });

// Exactly which decrypted bytes of an encrypted header the reader checks: changing any
// of its HEAD_SIZE bytes fails the header CRC, while the padding up to the AES block
// boundary is outside every CRC, so changing it reads back the same archive. (The
// reader does not insist on zero padding: the format gives those bytes no meaning.)
TEST(EncryptedHeaders, OnlyThePaddingIsLeftUnchecked) {
    auto archive = rartest::buildArchive(smallEntries(), Protection::Headers, "pw", kSaltSeed);
    rar::KeyCache keys;
    const auto original = extractAll(archive, "pw", &keys);
    const auto headers = rartest::encryptedHeaders(archive, "pw");
    ASSERT_EQ(headers.size(), smallEntries().size() + 1) << "one per entry and the end block";
    std::size_t paddingBytes = 0;
    for (std::size_t n = 0; n < headers.size(); ++n) {
        const auto& h = headers[n];
        const auto plain = rartest::decryptHeader(archive, h, "pw");
        for (std::size_t p = h.size; p < plain.size(); ++p) EXPECT_EQ(plain[p], 0) << "header " << n << " byte " << p;
        for (std::size_t p = 0; p < plain.size(); ++p) {
            auto changed = plain;
            changed[p] ^= 0x01;
            auto tampered = archive;
            rartest::encryptHeader(tampered, h, "pw", changed);
            bool covered = p < h.size;
            paddingBytes += !covered;
            try {
                auto got = extractAll(tampered, "pw", &keys);
                EXPECT_FALSE(covered) << "header " << n << ": change of byte " << p << " went unnoticed";
                EXPECT_TRUE(sameContent(got, original)) << "header " << n << ": padding byte " << p;
            } catch (const rar::RarError& e) {
                EXPECT_TRUE(covered) << "header " << n << ": padding byte " << p << " refused: " << e.what();
            }
        }
    }
    EXPECT_GT(paddingBytes, 0u);
}

TEST(ArchiveReader, RefusesForeignData) {
    struct Case { const char* what; std::vector<std::uint8_t> bytes; rar::ErrorKind kind; };
    const std::vector<Case> cases = {
        {"empty", {}, rar::ErrorKind::NotRarArchive},
        {"zip", {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0}, rar::ErrorKind::NotRarArchive},
        {"RAR 5 marker", {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00, 0x33, 0x92, 0xB5, 0xE5},
         rar::ErrorKind::UnsupportedFormat},
        {"RAR 1.4 marker", {0x52, 0x45, 0x7E, 0x5E, 0, 0, 0}, rar::ErrorKind::UnsupportedFormat},
        {"marker only", {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00}, rar::ErrorKind::Truncated},
        {"main header of size 0", {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00, 0, 0, 0x73, 0, 0, 0, 0},
         rar::ErrorKind::Damaged},
    };
    for (const auto& c : cases) EXPECT_EQ(readError(c.bytes, ""), c.kind) << c.what;
}

// A file header built by hand, for fields the writer never produces.
std::vector<std::uint8_t> archiveWithHeader(std::uint16_t flags, std::uint32_t packLow, std::uint32_t unpLow,
                                            std::uint32_t highPack, std::uint32_t highUnp, std::uint8_t method,
                                            std::uint8_t version, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> a(rar::format::kMarker, rar::format::kMarker + 7);
    auto put = [](std::vector<std::uint8_t>& v, std::uint64_t x, int n) {
        for (int i = 0; i < n; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
    };
    auto seal = [](std::vector<std::uint8_t>& h) {
        h[5] = std::uint8_t(h.size()), h[6] = std::uint8_t(h.size() >> 8);
        auto crc = rar::Crc32::of(h.data() + 2, h.size() - 2);
        h[0] = std::uint8_t(crc), h[1] = std::uint8_t(crc >> 8);
    };
    std::vector<std::uint8_t> main = {0, 0, 0x73, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    seal(main);
    a.insert(a.end(), main.begin(), main.end());
    std::vector<std::uint8_t> h = {0, 0, 0x74};
    put(h, flags | 0x8000, 2);
    put(h, 0, 2);
    put(h, packLow, 4);
    put(h, unpLow, 4);
    h.push_back(2);
    put(h, rar::Crc32::of(data.data(), data.size()), 4);
    put(h, 0x5A210000, 4);
    h.push_back(version);
    h.push_back(method);
    put(h, 5, 2);
    put(h, 0x20, 4);
    if (flags & rar::format::kFileLarge) put(h, highPack, 4), put(h, highUnp, 4);
    for (char c : std::string("x.bin")) h.push_back(std::uint8_t(c));
    seal(h);
    a.insert(a.end(), h.begin(), h.end());
    a.insert(a.end(), data.begin(), data.end());
    std::vector<std::uint8_t> end = {0, 0, 0x7B, 0, 0x40, 7, 0};
    seal(end);
    a.insert(a.end(), end.begin(), end.end());
    return a;
}

TEST(ArchiveReader, HighSizeFieldsAreReadAndCheckedWithoutAllocating) {
    const auto data = rartest::bytesOf("12345");
    // 4 GiB + 5 declared, 5 present: the reader must not try to buffer or believe it.
    auto huge = archiveWithHeader(rar::format::kFileLarge, 5, 5, 1, 1, 0x30, 29, data);
    EXPECT_EQ(readError(huge, ""), rar::ErrorKind::Truncated);

    auto bigUnpacked = archiveWithHeader(rar::format::kFileLarge, 5, 5, 0, 1, 0x30, 29, data);
    rar::MemorySource source(bigUnpacked);
    rar::ArchiveReader reader(source, "");
    rar::ArchiveEntry e;
    ASSERT_TRUE(reader.nextEntry(e));
    EXPECT_EQ(e.unpackedSize, (std::uint64_t(1) << 32) + 5);
    EXPECT_EQ(e.packedSize, 5u);
    rar::VectorSink sink;
    EXPECT_THROW(reader.extract(e, sink), rar::RarError);
    EXPECT_TRUE(sink.bytes.empty());

    auto normal = archiveWithHeader(rar::format::kFileLarge, 5, 5, 0, 0, 0x30, 29, data);
    auto entries = extractAll(normal, "");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data, data);
}

TEST(ArchiveReader, UnsupportedEntriesGiveClearErrors) {
    struct Case { const char* what; std::uint16_t flags; std::uint8_t method, version; rar::ErrorKind kind; const char* text; };
    const std::vector<Case> cases = {
        {"compressed, unknown unpack version", 0, 0x33, 99, rar::ErrorKind::UnsupportedMethod, "unsupported compression method"},
        {"unknown method byte", 0, 0x36, 29, rar::ErrorKind::UnsupportedMethod, "unsupported compression method"},
        {"cipher of an unknown old version", rar::format::kFileEncrypted, 0x30, 10, rar::ErrorKind::UnsupportedEncryption, "unsupported encryption"},
        {"split over volumes", rar::format::kFileSplitAfter, 0x30, 29, rar::ErrorKind::UnsupportedVolume, "volumes"},
    };
    for (const auto& c : cases) {
        auto archive = archiveWithHeader(c.flags, 5, 5, 0, 0, c.method, c.version, rartest::bytesOf("12345"));
        try {
            extractAll(archive, "pw");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
}

TEST(ArchiveReader, StreamsThroughAFixedBuffer) {
    struct LargestWrite : rar::DataSink {
        void write(const std::uint8_t*, std::size_t size) override {
            largest = std::max(largest, size), total += size;
        }
        std::size_t largest = 0, total = 0;
    };
    const std::size_t size = 3 * rar::ArchiveReader::kChunkSize + 123;
    auto archive = rartest::buildArchive({{"big.bin", pseudoRandom(size, 7), false}}, Protection::Data, "pw");
    rar::MemorySource source(archive);
    rar::ArchiveReader reader(source, "pw");
    rar::ArchiveEntry e;
    ASSERT_TRUE(reader.nextEntry(e));
    LargestWrite sink;
    reader.extract(e, sink);
    EXPECT_EQ(sink.total, size);
    EXPECT_LE(sink.largest, rar::ArchiveReader::kChunkSize);
}

// Faults in the middle of an entry larger than all the write-behind buffers together,
// while the second thread still writes: each ends the entry with its own error, the
// sink is left alone from then on (it is freed at once; a late write would be caught
// by the sanitizers) and, where the archive can still be read, the same reader goes
// on with the next entry.
class FaultySource : public rar::ByteSource {
public:
    enum class Fault { None, ReadError, Shrunk };
    FaultySource(const std::vector<std::uint8_t>& bytes, Fault fault, std::uint64_t at)
        : inner_(bytes), fault_(fault), at_(at) {}
    std::uint64_t size() const override { return inner_.size(); }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
        if (fault_ == Fault::ReadError && offset + size > at_ && !failed_) {
            failed_ = true;  // once: a disk that answers again
            throw rar::RarError(rar::ErrorKind::Io, "cannot read the archive");
        }
        if (fault_ == Fault::Shrunk) {
            // The file was cut after it was opened: its size says more than there is.
            if (offset >= at_) return 0;
            size = std::size_t(std::min<std::uint64_t>(size, at_ - offset));
        }
        return inner_.readAt(offset, out, size);
    }

private:
    rar::MemorySource inner_;
    Fault fault_;
    std::uint64_t at_;
    bool failed_ = false;
};

struct WriteRefused : std::runtime_error {
    WriteRefused() : std::runtime_error("write refused") {}
};

class CountingSink : public rar::DataSink {
public:
    explicit CountingSink(std::size_t failAfter) : failAfter_(failAfter) {}
    void write(const std::uint8_t*, std::size_t size) override {
        if (refused) ++writesAfterRefusal;
        received += size;
        if (received >= failAfter_) {
            refused = true;
            throw WriteRefused();
        }
    }
    std::size_t received = 0;
    bool refused = false;
    int writesAfterRefusal = 0;

private:
    std::size_t failAfter_;
};

TEST(ArchiveReader, FaultInsideALargeEntryEndsItWithItsOwnError) {
    using Fault = FaultySource::Fault;
    const std::size_t size = (rar::WriteBehind::kBufferCount + 2) * rar::WriteBehind::kBufferSize + 123;
    const auto big = pseudoRandom(size, 11);
    const auto after = rartest::bytesOf("the entry after it");
    constexpr std::size_t kNever = ~std::size_t(0);
    enum class Expect { Crc, WrongPassword, SinkError, Io, Truncated };
    struct Case {
        const char* name;
        Protection protection;
        bool flipData;        // one byte in the middle of the entry's data
        std::size_t sinkFailsAfter;
        Fault sourceFault;
        Expect expect;
        bool nextEntryReadable;
    };
    const Case cases[] = {
        {"CRC mismatch at the end, plain", Protection::None, true, kNever, Fault::None, Expect::Crc, true},
        {"CRC mismatch at the end, encrypted", Protection::Data, true, kNever, Fault::None, Expect::WrongPassword,
         true},
        {"write failure mid-entry, plain", Protection::None, false, 3 * rar::WriteBehind::kBufferSize, Fault::None,
         Expect::SinkError, true},
        {"write failure mid-entry, encrypted", Protection::Data, false, size / 2, Fault::None, Expect::SinkError,
         true},
        {"write failure on the last bytes", Protection::Data, false, size, Fault::None, Expect::SinkError, true},
        {"read error mid-entry", Protection::Data, false, kNever, Fault::ReadError, Expect::Io, true},
        {"archive cut mid-entry after it was opened", Protection::Data, false, kNever, Fault::Shrunk,
         Expect::Truncated, false},
        {"archive cut mid-entry, plain", Protection::None, false, kNever, Fault::Shrunk, Expect::Truncated, false},
    };
    std::map<Protection, std::vector<std::uint8_t>> archives;
    rar::KeyCache keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!archives.count(c.protection))
            archives[c.protection] = rartest::buildArchive(
                {{"big.bin", big, false}, {"after.txt", after, false}}, c.protection, "pw", kSaltSeed);
        auto archive = archives[c.protection];
        std::uint64_t dataOffset = 0;
        {
            rar::MemorySource plain(archive);
            rar::ArchiveReader reader(plain, "pw", &keys);
            rar::ArchiveEntry e;
            ASSERT_TRUE(reader.nextEntry(e));
            dataOffset = e.dataOffset;
        }
        const std::uint64_t middle = dataOffset + size / 2;
        if (c.flipData) archive[std::size_t(middle)] ^= 0x40;
        FaultySource source(archive, c.sourceFault, middle);
        rar::ArchiveReader reader(source, "pw", &keys);
        rar::ArchiveEntry e;
        ASSERT_TRUE(reader.nextEntry(e));
        auto sink = std::make_unique<CountingSink>(c.sinkFailsAfter);
        std::optional<Expect> got;
        try {
            reader.extract(e, *sink);
        } catch (const WriteRefused&) {
            got = Expect::SinkError;
        } catch (const rar::RarError& error) {
            switch (error.kind()) {
                case rar::ErrorKind::DataCrc: got = Expect::Crc; break;
                case rar::ErrorKind::WrongPassword: got = Expect::WrongPassword; break;
                case rar::ErrorKind::Io: got = Expect::Io; break;
                case rar::ErrorKind::Truncated: got = Expect::Truncated; break;
                default: FAIL() << "unexpected error: " << error.what();
            }
        }
        ASSERT_TRUE(got) << "the fault went unnoticed";
        EXPECT_EQ(int(*got), int(c.expect));
        if (c.flipData) {
            EXPECT_EQ(sink->received, size) << "a CRC mismatch is known after the last byte";
        }
        if (c.expect == Expect::Io || c.expect == Expect::Truncated) {
            EXPECT_LT(sink->received, size) << "bytes past the fault reached the sink";
        }
        EXPECT_EQ(sink->writesAfterRefusal, 0);
        sink.reset();
        if (!c.nextEntryReadable) continue;
        ASSERT_TRUE(reader.nextEntry(e));
        EXPECT_EQ(e.name, "after.txt");
        rar::VectorSink next;
        reader.extract(e, next);
        EXPECT_EQ(next.bytes, after);
    }
}

}  // namespace

namespace {

TEST(ArchiveWriter, SaltPerFileOrSharedBothReadBack) {
    for (bool perFile : {false, true}) {
        rar::MemoryOutput out;
        rar::ArchiveWriter writer(out, {"pw", true, perFile, {}});
        for (const char* name : {"one.txt", "two.txt"}) {
            rar::MemorySource in(reinterpret_cast<const std::uint8_t*>(name), std::strlen(name));
            writer.addFile(name, in, std::strlen(name), 1700000000);
        }
        writer.finish();
        auto entries = extractAll(out.bytes, "pw");
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].data, rartest::bytesOf("one.txt"));
        EXPECT_EQ(entries[1].data, rartest::bytesOf("two.txt"));
        ASSERT_TRUE(entries[0].entry.salt && entries[1].entry.salt);
        EXPECT_EQ(*entries[0].entry.salt != *entries[1].entry.salt, perFile);
    }
}

}  // namespace
