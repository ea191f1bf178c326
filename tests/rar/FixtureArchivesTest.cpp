// Archives made by the original archiver (shared fixtures rar/ and rar29/): every entry
// whose compression this library decodes must come out byte-exact, everything else must
// fail with its own clear error.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "format/ArchiveReader.h"
#include "format/OldCipherInput.h"
#include "streams/RarError.h"
#include "support/MiniJson.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"
#include "unpack/Unpacker.h"

namespace {

// The archive's path together with its JSON line, which gives the password, an error when one is
// expected, and for each entry its name, directory flag, size, method and SHA-256.
struct FixtureCase {
    fs::path path;
    rartest::Json description;
};

// The 241 MB PPMd archive is checked by tools/bench-unrar29, not on every test run.
const std::set<std::string> kBenchmarkOnly = {"test_read_format_rar_ppmd_lzss_conversion.rar"};

// Returns an empty list when the fixture folder is not found, and callers take that as a reason to
// skip; otherwise each non-blank line of expected.jsonl becomes one case, except for the names
// listed as benchmark only.
std::vector<FixtureCase> loadCases(const std::string& folder) {
    std::vector<FixtureCase> cases;
    fs::path dir = rartest::sharedFixtures(folder);
    if (dir.empty()) return cases;
    std::ifstream in(dir / "expected.jsonl");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) {
            auto j = rartest::parseJson(line);
            if (!kBenchmarkOnly.count(j["archive"].string)) cases.push_back({dir / j["archive"].string, j});
        }
    return cases;
}

// storedChecked accumulates across every archive of a test, counting stored entries whose hash
// matched.
void checkArchive(const FixtureCase& c, int& storedChecked) {
    SCOPED_TRACE(c.path.filename().string());
    auto bytes = rartest::readFileBytes(c.path);
    const auto& d = c.description;
    // A null password in the description means none, passed as an empty string.
    std::string password = d["password"].isNull() ? "" : d["password"].string;
    // The official decoder itself reports an error for some old archives; there a
    // failure is acceptable, but what comes out must still be right.
    const bool officialFails = !d["error"].isNull();
    rar::MemorySource source(bytes);
    // The size check keeps index 6 in range; shorter files go on to the reader, which must then
    // report the problem itself.
    if (bytes.size() >= 8 && bytes[6] == 0x01) {  // RAR 5 marker
        try {
            rar::ArchiveReader reader(source, password);
            ADD_FAILURE() << "RAR 5 archive accepted";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), rar::ErrorKind::UnsupportedFormat);
            EXPECT_NE(std::string(e.what()).find("RAR 5"), std::string::npos);
        }
        return;
    }
    rar::ArchiveReader reader(source, password);
    // Multisets keep duplicate names, but the final check only asks whether each expected name
    // appears at least once.
    std::multiset<std::string> expectedNames, names;
    for (const auto& e : d["entries"].array) expectedNames.insert(e["name"].string);

    rar::ArchiveEntry entry;
    while (reader.nextEntry(entry)) {
        names.insert(entry.name);
        const rartest::Json* want = nullptr;
        // A linear search in which the last description with a matching name wins.
        for (const auto& e : d["entries"].array)
            if (e["name"].string == entry.name) want = &e;
        // Directories are never extracted; their flag is checked only when the description lists
        // them.
        if (entry.directory) {
            if (want) {
                EXPECT_TRUE((*want)["directory"].boolean) << entry.name;
            }
            continue;
        }
        if (!want) {
            // Some listings of the official decoder stop early (rar29's compress_* list one
            // file of several); the entries after that must still extract cleanly.
            rar::VectorSink sink;
            try {
                reader.extract(entry, sink);
            } catch (const rar::RarError& e) {
                if (!officialFails) ADD_FAILURE() << entry.name << ": " << e.what();
            }
            continue;
        }
        EXPECT_FALSE((*want)["directory"].boolean) << entry.name;
        EXPECT_EQ(entry.unpackedSize, std::uint64_t((*want)["size"].number)) << entry.name;
        rar::VectorSink sink;
        const bool stored = (*want)["method"].string == "Storing";
        // Encrypted entries older than version 29 that usesOldCipher does not cover must fail as
        // unsupported encryption, whatever their method.
        const bool oldCipher = entry.encrypted && entry.version < 29 && !rar::usesOldCipher(entry.version);
        // Entries that can be decoded must give the described SHA-256; a thrown error counts as a
        // failure only when the description expects none.
        if (!oldCipher && (stored || rar::canUnpack(entry.version))) {
            try {
                reader.extract(entry, sink);
                EXPECT_EQ(rartest::sha256Hex(sink.bytes), (*want)["sha256"].string) << entry.name;
                if (stored) ++storedChecked;
            } catch (const rar::RarError& e) {
                if (!officialFails) ADD_FAILURE() << entry.name << ": " << e.what();
            }
            continue;
        }
        // What remains must throw, and its error kind tells an unsupported cipher apart from an
        // unsupported method.
        try {
            reader.extract(entry, sink);
            ADD_FAILURE() << entry.name << " extracted although its method or cipher is not supported";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), oldCipher ? rar::ErrorKind::UnsupportedEncryption : rar::ErrorKind::UnsupportedMethod)
                << entry.name << ": " << e.what();
        }
        // A refused entry must not have written anything into the sink.
        EXPECT_TRUE(sink.bytes.empty());
    }
    // Every described name must have been listed; entries not in the description are allowed.
    for (const auto& name : expectedNames) EXPECT_TRUE(names.count(name)) << "missing entry " << name;
}

TEST(FixtureArchives, EachArchiveReadsAsTheOfficialDecoderSaysOrFailsClearly) {
    auto cases = loadCases("rar");
    if (cases.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR << "/rar";
    int storedChecked = 0;
    for (const auto& c : cases) checkArchive(c, storedChecked);
    // At least ten matched stored entries are required, so the stored path cannot silently go
    // unchecked; the rar29 test below sets no minimum.
    EXPECT_GE(storedChecked, 10);
}

TEST(FixtureArchives, CompressedArchivesReadAsTheOfficialDecoderSays) {
    auto cases = loadCases("rar29");
    if (cases.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR << "/rar29";
    int storedChecked = 0;
    for (const auto& c : cases) checkArchive(c, storedChecked);
}

TEST(FixtureArchives, SolidArchiveEntriesDecodeWhenEarlierOnesAreSkipped) {
    fs::path dir = rartest::sharedFixtures("rar29");
    if (dir.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR << "/rar29";
    auto bytes = rartest::readFileBytes(dir / "test_read_format_rar4_solid_encrypted.rar");
    // In order, every entry: the last one's bytes for comparison.
    rar::MemorySource source(bytes);
    rar::ArchiveReader reader(source, "password");
    rar::ArchiveEntry entry;
    std::string lastName;
    rar::VectorSink inOrder;
    int solidEntries = 0;
    while (reader.nextEntry(entry)) {
        if (entry.directory) continue;
        // Cleared before each entry, so when the listing ends it holds only the last entry's
        // bytes.
        inOrder.bytes.clear();
        reader.extract(entry, inOrder);
        lastName = entry.name;
        if (entry.flags & 0x10) ++solidEntries;
    }
    ASSERT_GT(solidEntries, 0) << "the archive is expected to be solid";
    // Only the last entry asked for, after the listing has ended: the ones before it
    // are decoded into nothing first.
    rar::MemorySource again(bytes);
    rar::ArchiveReader second(again, "password");
    rar::ArchiveEntry last;
    while (second.nextEntry(entry))
        if (entry.name == lastName) last = entry;
    rar::VectorSink alone;
    // The extraction is asked for after nextEntry has already returned false, with a copy of the
    // last matching entry.
    second.extract(last, alone);
    EXPECT_EQ(alone.bytes, inOrder.bytes);
}

TEST(FixtureArchives, EncryptedHeadersNeedTheRightPassword) {
    fs::path dir = rartest::sharedFixtures();
    if (dir.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR << "/rar";
    // A wrong password may be rejected either by the constructor or by the first nextEntry;
    // reaching the failure line means neither refused it.
    for (const char* name : {"HeaderEnc1234.rar", "rar3-comment-hpsw.rar", "payload-password-hp.rar"}) {
        auto bytes = rartest::readFileBytes(dir / name);
        rar::MemorySource source(bytes);
        try {
            rar::ArchiveReader reader(source, "not the password");
            rar::ArchiveEntry e;
            reader.nextEntry(e);
            ADD_FAILURE() << name << " opened with a wrong password";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), rar::ErrorKind::WrongPassword) << name;
        }
    }
}

}  // namespace
