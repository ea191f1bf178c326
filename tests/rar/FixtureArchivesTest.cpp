// Archives made by the original archiver (shared fixtures): stored entries must come
// out byte-exact, everything else must fail with its own clear error.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "ArchiveReader.h"
#include "RarError.h"
#include "support/MiniJson.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"

namespace {

struct FixtureCase {
    std::string archive;
    rartest::Json description;
};

std::vector<FixtureCase> loadCases() {
    std::vector<FixtureCase> cases;
    fs::path dir = rartest::sharedFixtures();
    if (dir.empty()) return cases;
    std::ifstream in(dir / "expected.jsonl");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) {
            auto j = rartest::parseJson(line);
            cases.push_back({j["archive"].string, j});
        }
    return cases;
}

// Archives whose entries use a cipher older than AES.
const std::set<std::string> kOldCipherArchives = {"rar202-comment-psw.rar"};

TEST(FixtureArchives, EachArchiveReadsAsTheOfficialDecoderSaysOrFailsClearly) {
    auto cases = loadCases();
    if (cases.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR;
    int storedChecked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        auto bytes = rartest::readFileBytes(rartest::sharedFixtures() / c.archive);
        const auto& d = c.description;
        std::string password = d["password"].isNull() ? "" : d["password"].string;
        rar::MemorySource source(bytes);
        if (bytes.size() >= 8 && bytes[6] == 0x01) {  // RAR 5 marker
            try {
                rar::ArchiveReader reader(source, password);
                ADD_FAILURE() << "RAR 5 archive accepted";
            } catch (const rar::RarError& e) {
                EXPECT_EQ(e.kind(), rar::ErrorKind::UnsupportedFormat);
                EXPECT_NE(std::string(e.what()).find("RAR 5"), std::string::npos);
            }
            continue;
        }
        rar::ArchiveReader reader(source, password);
        std::multiset<std::string> expectedNames, names;
        for (const auto& e : d["entries"].array) expectedNames.insert(e["name"].string);

        rar::ArchiveEntry entry;
        while (reader.nextEntry(entry)) {
            names.insert(entry.name);
            const rartest::Json* want = nullptr;
            for (const auto& e : d["entries"].array)
                if (e["name"].string == entry.name) want = &e;
            ASSERT_NE(want, nullptr) << "unexpected entry " << entry.name;
            EXPECT_EQ(entry.directory, (*want)["directory"].boolean) << entry.name;
            if (entry.directory) continue;
            EXPECT_EQ(entry.unpackedSize, std::uint64_t((*want)["size"].number)) << entry.name;
            rar::VectorSink sink;
            if ((*want)["method"].string == "Storing") {
                reader.extract(entry, sink);
                EXPECT_EQ(rartest::sha256Hex(sink.bytes), (*want)["sha256"].string) << entry.name;
                ++storedChecked;
                continue;
            }
            auto expectedKind = kOldCipherArchives.count(c.archive) ? rar::ErrorKind::UnsupportedEncryption
                                                                    : rar::ErrorKind::UnsupportedMethod;
            try {
                reader.extract(entry, sink);
                ADD_FAILURE() << entry.name << " extracted although compressed";
            } catch (const rar::RarError& e) {
                EXPECT_EQ(e.kind(), expectedKind) << entry.name << ": " << e.what();
            }
            EXPECT_TRUE(sink.bytes.empty());
        }
        EXPECT_EQ(names, expectedNames);
    }
    EXPECT_GE(storedChecked, 10);
}

TEST(FixtureArchives, EncryptedHeadersNeedTheRightPassword) {
    fs::path dir = rartest::sharedFixtures();
    if (dir.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR;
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
