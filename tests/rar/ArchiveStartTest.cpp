// Archives behind other data (a self-extracting archive's program, a picture the archive
// was appended to): the reader finds the marker in the first megabytes, passes over
// marker bytes that no archive follows, and refuses what lies too far in or is no
// archive of the formats it reads.
#include <gtest/gtest.h>

#include <random>

#include "format/ArchiveReader.h"
#include "format/ArchiveStart.h"
#include "streams/RarError.h"
#include "support/ArchiveContents.h"
#include "support/ArchiveBuilder.h"
#include "support/TestFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rartest::Protection;

const Bytes kMarker = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
const Bytes kMarkerRar5 = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};

Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(size);
    for (auto& x : b) x = std::uint8_t(gen());
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A program's start: "MZ", random code, and the marker's bytes as a constant in its data
// with no archive after them (the extractor's own program holds them so).
Bytes programLead() {
    return concat({rartest::bytesOf("MZ"), randomBytes(30000, 1), kMarker, randomBytes(20, 2), kMarker,
                   Bytes{0x00, 0x00, 0x73, 0x00, 0x00, 0x0D, 0x00}, randomBytes(9000, 3)});
}
// A JPEG picture's frame around random data.
Bytes pictureLead() {
    return concat({Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}, rartest::bytesOf("JFIF"), randomBytes(50000, 4),
                   Bytes{0xFF, 0xD9}});
}

const std::vector<rartest::TestEntry> kEntries = {
    {"Harvex.exe", rartest::bytesOf("MZ product"), false},
    {"Data/Папка/Файл.txt", rartest::bytesOf("Привет"), false},
};

// Names and contents the reader extracts.
std::vector<std::pair<std::string, Bytes>> readAll(const Bytes& file, const std::string& password) {
    std::vector<std::pair<std::string, Bytes>> got;
    for (rartest::ExtractedEntry& extracted : rartest::extractAll(file, password))
        got.emplace_back(extracted.entry.name, std::move(extracted.data));
    return got;
}

TEST(ArchiveStart, ArchivesBehindOtherDataReadAsTheyWouldAlone) {
    const std::string password = rartest::kPayloadPassword;
    const struct {
        const char* what;
        Bytes lead;
        Protection protection;
    } cases[] = {
        {"nothing before", {}, Protection::Headers},
        {"a program with marker bytes inside", programLead(), Protection::Headers},
        {"a program, file data encrypted", programLead(), Protection::Data},
        {"a picture", pictureLead(), Protection::None},
        {"a lead ending just before the limit", Bytes(std::size_t(rar::kMaxArchiveLead) - 1, 0x52), Protection::None},
    };
    std::vector<std::pair<std::string, Bytes>> expected;
    for (const auto& e : kEntries) expected.emplace_back(e.name, e.data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes archive = rartest::buildArchive(kEntries, c.protection, password, 7u);
        Bytes file = concat({c.lead, archive});
        rar::MemorySource source(file);
        EXPECT_EQ(rar::findArchiveStart(source), c.lead.size());
        EXPECT_EQ(readAll(file, password), expected);
    }
}

TEST(ArchiveStart, FilesWithoutAnArchiveWithinTheLimitAreRefused) {
    const Bytes archive = rartest::buildArchive(kEntries, Protection::None, "", 7u);
    const struct {
        const char* what;
        Bytes file;
        rar::ErrorKind kind;
    } cases[] = {
        {"a program alone", programLead(), rar::ErrorKind::NotRarArchive},
        {"an empty file", {}, rar::ErrorKind::NotRarArchive},
        {"an archive starting at the limit", concat({Bytes(std::size_t(rar::kMaxArchiveLead), 0), archive}),
         rar::ErrorKind::NotRarArchive},
        {"a marker cut off at the end", concat({pictureLead(), Bytes(kMarker.begin(), kMarker.end() - 1)}),
         rar::ErrorKind::NotRarArchive},
        {"a RAR 5 archive behind a program", concat({programLead(), kMarkerRar5, randomBytes(100, 5)}),
         rar::ErrorKind::UnsupportedFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rar::MemorySource source(c.file);
        try {
            rar::ArchiveReader reader(source, "");
            ADD_FAILURE() << "accepted";
        } catch (const rar::RarError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
    }
}

}  // namespace
