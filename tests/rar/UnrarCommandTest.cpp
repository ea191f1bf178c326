// The console extractor's behaviour as the installer and users see it: selection,
// destination, overwrite, safety, no leftovers, exit codes.
#include "ScratchFolder.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "format/ArchiveReader.h"
#include "format/OldCipherInput.h"
#include "cli/ExitCode.h"
#include "cli/UnrarCommand.h"
#include "support/ArchiveBuilder.h"
#include "support/MiniJson.h"
#include "support/Sha256.h"
#include "support/TestFiles.h"
#include "unpack/Unpacker.h"

namespace {

using rartest::Protection;
using rartest::TestEntry;

using RunResult = rartest::CommandResult;
using rartest::utf8;

// Runs rar::runUnrar in-process through runCommand; the result carries the exit code and the
// captured out and err text that the tests inspect.
RunResult unrar(const std::vector<std::string>& args) { return rartest::runCommand(rar::runUnrar, args); }

// x -o+ -p<password> -r -ri15 -s -y <archive> <mask> <destination>, as the installer runs it.
RunResult installerRun(const fs::path& archive, const std::string& mask, const std::string& destination,
                 const std::string& password = rartest::kPayloadPassword) {
    // The password is joined to -p as a single argument, so a caller can pass a wrong one to test
    // rejection.
    return unrar({"x", "-o+", "-p" + password, "-r", "-ri15", "-s", "-y", utf8(archive), mask, destination});
}

class UnrarCommand : public ::testing::Test {
protected:
    // The default Headers protection means an archive written without p cannot be listed at all
    // without the payload password, which the no-password exit-code case relies on.
    fs::path writeArchive(const std::vector<TestEntry>& entries, Protection p = Protection::Headers,
                          const std::string& name = "test.rar") {
        fs::path path = temp_.Root() / name;
        rartest::writeFileBytes(path, rartest::buildArchive(entries, p, rartest::kPayloadPassword));
        return path;
    }
    // Not created here; tests clear it with remove_all between cases so each run starts from an
    // empty target.
    fs::path dest() const { return temp_.Root() / "out"; }
    // Every archive and destination lives under this root, so a test can count everything written
    // by walking it recursively.
    test_support::ScratchFolder temp_;
};

// Two files named Harvex.exe at different depths for mask tests, an explicit directory entry, a
// non-ASCII path for UTF-8 names and a top-level text file; the bool marks a directory.
const std::vector<TestEntry> kProduct = {
    {"Harvex.exe", rartest::bytesOf("MZ product"), false},
    {"bin/Harvex.exe", rartest::bytesOf("MZ nested"), false},
    {"Data", {}, true},
    {"Data/Папка/Файл.txt", rartest::bytesOf("Привет"), false},
    {"readme.txt", rartest::bytesOf("read me"), false},
};

TEST_F(UnrarCommand, InstallerLineExtractsEverythingWithFolders) {
    auto archive = writeArchive(kProduct);
    for (const std::string suffix : {"", "/"}) {  // destination without and with a final separator
        fs::remove_all(dest());
        RunResult r = installerRun(archive, "*.*", utf8(dest()) + suffix);
        EXPECT_EQ(r.code, rar::kExitSuccess) << r.err;
        // listFiles reports files only, so the Data directory entry is checked separately with
        // is_directory.
        EXPECT_EQ(rartest::listFiles(dest()),
                  (std::vector<std::string>{"Data/Папка/Файл.txt", "Harvex.exe", "bin/Harvex.exe", "readme.txt"}));
        // UTF-8 names and contents must survive; pathFromUtf8 turns the UTF-8 string into the
        // native path.
        EXPECT_EQ(rartest::readFileBytes(dest() / rartest::pathFromUtf8("Data/Папка/Файл.txt")),
                  rartest::bytesOf("Привет"));
        EXPECT_TRUE(fs::is_directory(dest() / "Data"));
        // The archive's modification time (the builder uses an even second, exact in DOS time).
        EXPECT_EQ(rartest::modificationTime(dest() / "readme.txt"), 1700000000);
    }
}

TEST_F(UnrarCommand, SingleNameMaskFindsTheFileInEveryFolder) {
    auto archive = writeArchive(kProduct);
    // With -r, a mask with no folder part matches the name at any depth, so both copies come out,
    // each in its own folder.
    RunResult r = installerRun(archive, "Harvex.exe", utf8(dest()));
    EXPECT_EQ(r.code, rar::kExitSuccess) << r.err;
    EXPECT_EQ(rartest::listFiles(dest()), (std::vector<std::string>{"Harvex.exe", "bin/Harvex.exe"}));
    // The nested copy keeps its own content and is not overwritten by the top-level file of the
    // same name.
    EXPECT_EQ(rartest::readFileBytes(dest() / "bin" / "Harvex.exe"), rartest::bytesOf("MZ nested"));
}

// Without -r, as users type it: `unrar x archive.rar dest\` extracts the whole archive with
// its folders, and a wildcard mask reaches into folders; a plain name stays at the top.
TEST_F(UnrarCommand, WithoutRecursionWildcardsStillReachIntoFolders) {
    auto archive = writeArchive(kProduct);
    struct Case { const char* what; std::vector<std::string> masks; std::vector<std::string> files; int code; };
    // Without -r a plain name matches only at the top, so the nested Файл.txt finds nothing: the
    // run exits kExitNoFiles and writes no file.
    const std::vector<Case> cases = {
        {"no mask", {}, {"Data/Папка/Файл.txt", "Harvex.exe", "bin/Harvex.exe", "readme.txt"}, rar::kExitSuccess},
        {"*.txt", {"*.txt"}, {"Data/Папка/Файл.txt", "readme.txt"}, rar::kExitSuccess},
        {"plain name", {"Harvex.exe"}, {"Harvex.exe"}, rar::kExitSuccess},
        {"plain name of a nested file", {"Файл.txt"}, {}, rar::kExitNoFiles},
    };
    for (const auto& c : cases) {
        fs::remove_all(dest());
        std::vector<std::string> args = {"x", "-p" + rartest::kPayloadPassword, utf8(archive)};
        // The no-mask case adds nothing here, so only the archive and the destination are passed.
        args.insert(args.end(), c.masks.begin(), c.masks.end());
        args.push_back(utf8(dest()) + "/");
        RunResult r = unrar(args);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        // Success output must contain All OK and a failed run must not; the no-match case checks
        // the failing side.
        EXPECT_EQ(r.out.find("All OK") != std::string::npos, c.code == rar::kExitSuccess) << c.what;
        EXPECT_EQ(rartest::listFiles(dest()), c.files) << c.what;
    }
}

TEST_F(UnrarCommand, OverwritesExistingFilesOnlyWithOPlus) {
    auto archive = writeArchive({{"Harvex.exe", rartest::bytesOf("new"), false}});
    // The old content differs from the archive's, so the two runs below can be told apart.
    rartest::writeFileBytes(dest() / "Harvex.exe", rartest::bytesOf("old content"));
    // With -o- the run still succeeds but keeps the existing file; the installer line's -o+ then
    // replaces it.
    RunResult keep = unrar({"x", "-o-", "-p" + rartest::kPayloadPassword, "-y", utf8(archive), utf8(dest()) + "/"});
    EXPECT_EQ(keep.code, rar::kExitSuccess) << keep.err;
    EXPECT_EQ(rartest::readFileBytes(dest() / "Harvex.exe"), rartest::bytesOf("old content"));
    RunResult replace = installerRun(archive, "*.*", utf8(dest()));
    EXPECT_EQ(replace.code, rar::kExitSuccess) << replace.err;
    EXPECT_EQ(rartest::readFileBytes(dest() / "Harvex.exe"), rartest::bytesOf("new"));
}

TEST_F(UnrarCommand, WrongPasswordLeavesNoFileAndKeepsTheOldOne) {
    // Runs once per protection, since a wrong password must be caught whether only the file data
    // or the headers as well are encrypted.
    for (Protection p : {Protection::Data, Protection::Headers}) {
        SCOPED_TRACE(rartest::protectionName(p));
        fs::remove_all(dest());
        auto archive = writeArchive({{"Harvex.exe", rartest::bytesOf("new program bytes"), false}}, p);
        rartest::writeFileBytes(dest() / "Harvex.exe", rartest::bytesOf("previous version"));
        RunResult r = installerRun(archive, "*.*", utf8(dest()), "wrong password");
        EXPECT_EQ(r.code, rar::kExitBadPassword);
        EXPECT_NE(r.err.find("password"), std::string::npos) << r.err;
        // Only the old file may be present: no partial or temporary output of the new one is left
        // beside it.
        EXPECT_EQ(rartest::listFiles(dest()), std::vector<std::string>{"Harvex.exe"});
        EXPECT_EQ(rartest::readFileBytes(dest() / "Harvex.exe"), rartest::bytesOf("previous version"));
    }
}

TEST_F(UnrarCommand, CrcMismatchLeavesNoFile) {
    // A plain archive, so the content bytes can be found and changed directly in the archive
    // bytes.
    auto bytes = rartest::buildArchive({{"data.bin", rartest::bytesOf("0123456789abcdef"), false},
                                        {"ok.txt", rartest::bytesOf("fine"), false}},
                                       Protection::None, "");
    // std::begin("0123") + 4 stops before the literal's terminating zero, so exactly the four
    // characters are searched.
    auto pos = std::search(bytes.begin(), bytes.end(), std::begin("0123"), std::begin("0123") + 4);
    // The test depends on the content appearing verbatim; flipping bit 0x20 of '0' turns it into
    // 0x10, so the CRC no longer matches while the headers stay intact.
    ASSERT_NE(pos, bytes.end());
    *pos ^= 0x20;
    fs::path archive = temp_.Root() / "crc.rar";
    rartest::writeFileBytes(archive, bytes);
    RunResult r = installerRun(archive, "*.*", utf8(dest()));
    EXPECT_EQ(r.code, rar::kExitCrcError);
    EXPECT_NE(r.err.find("data.bin"), std::string::npos) << r.err;
    // The damaged file is deleted and reported by name, while the next entry, ok.txt, still
    // extracts.
    EXPECT_EQ(rartest::listFiles(dest()), std::vector<std::string>{"ok.txt"});
}

TEST_F(UnrarCommand, ArchiveCutInsideDataLeavesOnlyTheCompleteFiles) {
    // Large enough that cutting 100000 bytes off the end is expected to land inside big.bin's
    // data, after first.txt is complete.
    std::vector<std::uint8_t> big(300000, 0x5A);
    auto bytes = rartest::buildArchive({{"first.txt", rartest::bytesOf("complete"), false},
                                        {"big.bin", big, false}},
                                       Protection::Headers, rartest::kPayloadPassword);
    bytes.resize(bytes.size() - 100000);
    fs::path archive = temp_.Root() / "cut.rar";
    rartest::writeFileBytes(archive, bytes);
    RunResult r = installerRun(archive, "*.*", utf8(dest()));
    // Truncation ends with the CRC-error exit code but an end-of-archive message.
    EXPECT_EQ(r.code, rar::kExitCrcError);
    EXPECT_NE(r.err.find("unexpected end of archive"), std::string::npos) << r.err;
    // big.bin must not remain as a partial file.
    EXPECT_EQ(rartest::listFiles(dest()), std::vector<std::string>{"first.txt"});
}

TEST_F(UnrarCommand, UnsafeNamesAreRefusedAndTheRestExtracted) {
    // Names that climb out with '..' (with either separator, or with a space in '.. '), absolute
    // paths, drive letters, a ':' stream suffix and reserved device names; each must be refused
    // and reported.
    const std::vector<std::string> unsafe = {
        "../escape1.txt", "..\\escape2.txt", "sub/../../escape3.txt", "/abs/escape4.txt", "\\abs\\escape5.txt",
        "C:\\escape6.txt", "C:escape7.txt", "good.txt:stream", "CON", "sub/nul.txt", "sub/.. /escape8.txt",
    };
    std::vector<TestEntry> entries;
    for (const auto& name : unsafe) entries.push_back({name, rartest::bytesOf("bad"), false});
    entries.push_back({"sub/good.txt", rartest::bytesOf("good"), false});
    auto archive = writeArchive(entries, Protection::Data);
    // Two levels below the root, so a name that climbs one or two levels would land in the scratch
    // folder, where listFiles can see it.
    fs::path inner = temp_.Root() / "deep" / "dest";
    RunResult r = installerRun(archive, "*.*", utf8(inner));
    // Refused names lower the run to a warning exit, not a failure, because the safe entry still
    // extracts.
    EXPECT_EQ(r.code, rar::kExitWarning) << r.err;
    for (std::string name : unsafe) {
        std::replace(name.begin(), name.end(), '\\', '/');  // reported with '/' separators
        EXPECT_NE(r.err.find(name), std::string::npos) << "not reported: " << name;
    }
    // Nothing but the good file may appear under deep, which is where sub/../../escape3.txt would
    // land.
    EXPECT_EQ(rartest::listFiles(temp_.Root() / "deep"), std::vector<std::string>{"dest/sub/good.txt"});
    // Counts recursively from the root, so a file written beside the archive by an escaping name
    // would raise the count.
    EXPECT_EQ(rartest::listFiles(temp_.Root()).size(), 2u) << "only the archive and the good file";
}

TEST_F(UnrarCommand, ExitCodesForCommonFailures) {
    auto archive = writeArchive(kProduct);
    fs::path notRar = temp_.Root() / "notrar.rar";
    rartest::writeFileBytes(notRar, rartest::bytesOf("this is not an archive at all"));
    fs::path rar5 = temp_.Root() / "rar5.rar";
    // Fourteen bytes the case list calls RAR 5; they must end with kExitFatal, just as plain text
    // does.
    rartest::writeFileBytes(rar5, {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00, 1, 2, 3, 4, 5, 6});
    struct Case { const char* what; std::vector<std::string> args; int code; };
    const std::string pw = "-p" + rartest::kPayloadPassword;
    const std::vector<Case> cases = {
        {"no arguments", {}, rar::kExitUserError},
        {"unknown command", {"q", utf8(archive)}, rar::kExitUserError},
        {"unknown switch", {"x", "-zz", utf8(archive)}, rar::kExitUserError},
        {"bad priority", {"x", "-ri16", utf8(archive)}, rar::kExitUserError},
        {"no archive", {"x", "-y"}, rar::kExitUserError},
        {"missing archive", {"x", pw, utf8(temp_.Root() / "missing.rar"), "*.*", utf8(dest())}, rar::kExitOpenError},
        {"not an archive", {"x", pw, utf8(notRar), "*.*", utf8(dest())}, rar::kExitFatal},
        {"RAR 5", {"x", pw, utf8(rar5), "*.*", utf8(dest())}, rar::kExitFatal},
        {"no match", {"x", pw, "-r", utf8(archive), "nothing.*", utf8(dest())}, rar::kExitNoFiles},
        {"no password for encrypted headers", {"x", "-y", utf8(archive), "*.*", utf8(dest())}, rar::kExitBadPassword},
    };
    for (const auto& c : cases) {
        RunResult r = unrar(c.args);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        // Every failure must print an error line as well as set the code.
        EXPECT_FALSE(r.err.empty()) << c.what << ": no error line";
    }
}

// Whether the extractor handles every entry of an archive: format, cipher and method.
bool everyEntryHandled(const fs::path& archive, const std::string& password) {
    // Any RarError while reading headers, such as a bad format, password or damage, counts as not
    // handled.
    try {
        auto bytes = rartest::readFileBytes(archive);
        rar::MemorySource source(bytes);
        rar::ArchiveReader reader(source, password);
        rar::ArchiveEntry e;
        // Walks every header without extracting, so only the support checks below decide the
        // answer.
        while (reader.nextEntry(e)) {
            if (e.directory) continue;
            // Encrypted entries below version 29 need the old cipher for their version.
            if (e.encrypted && e.version < 29 && !rar::usesOldCipher(e.version)) return false;
            // Any method other than 0x30 needs an unpacker for the entry's version; an entry with
            // method 0x30 passes whatever its version.
            if (e.method != 0x30 && !rar::canUnpack(e.version)) return false;
        }
        return true;
    } catch (const rar::RarError&) {
        return false;
    }
}

// Every fixture archive through the installer's command line: what the official decoder
// extracts comes out byte-exact; an archive with a format, cipher or method the extractor
// does not handle ends with an error exit code and leaves only correct files.
TEST_F(UnrarCommand, FixtureArchivesExtractAsTheOfficialDecoderDoes) {
    // Lets the test skip only when neither fixture folder exists.
    bool found = false;
    for (const char* folder : {"rar", "rar29"}) {
        fs::path dir = rartest::sharedFixtures(folder);
        if (dir.empty()) continue;
        found = true;
        std::ifstream list(dir / "expected.jsonl");
        std::string line;
        while (std::getline(list, line)) {
            if (line.empty()) continue;
            auto j = rartest::parseJson(line);
            const std::string name = j["archive"].string;
            if (name == "test_read_format_rar_ppmd_lzss_conversion.rar") continue;  // 241 MB: tools/bench-unrar29
            SCOPED_TRACE(std::string(folder) + "/" + name);
            fs::remove_all(dest());
            // A null password in the expected record means the archive is tried with the payload
            // password.
            std::string password = j["password"].isNull() ? rartest::kPayloadPassword : j["password"].string;
            RunResult r = installerRun(dir / name, "*.*", utf8(dest()), password);
            // The official decoder ends the two oldest archives with an error after it has
            // extracted every file (their comments); there every file must come out too.
            bool officialGaveEveryFile = true;
            // A non-directory entry without a hash is one the official decoder did not produce.
            for (const auto& e : j["entries"].array)
                if (!e["directory"].boolean && e["sha256"].isNull()) officialGaveEveryFile = false;
            // Success is required unless the official decoder both failed and left some file out,
            // or an entry uses a format, cipher or method the extractor lacks; an archive with an
            // error but a hash for every file, all handled, must still succeed.
            const bool complete = (j["error"].isNull() || officialGaveEveryFile) && everyEntryHandled(dir / name, password);
            if (complete) {
                EXPECT_EQ(r.code, rar::kExitSuccess) << r.err;
            } else {
                // Prints stdout on an unexpected success so the listed files show what came out.
                EXPECT_NE(r.code, rar::kExitSuccess) << r.out;
            }
            for (const auto& e : j["entries"].array) {
                if (e["directory"].boolean) continue;
                fs::path file = dest() / rartest::pathFromUtf8(e["name"].string);
                // Only a complete run requires every file; a failing run may leave some out.
                if (complete) {
                    EXPECT_TRUE(fs::exists(file)) << e["name"].string;
                }
                // Whatever does exist must match the official hash, so even a failing run leaves
                // no wrong or partial file.
                if (fs::exists(file)) {
                    EXPECT_EQ(rartest::sha256Hex(rartest::readFileBytes(file)), e["sha256"].string) << e["name"].string;
                }
            }
        }
    }
    if (!found) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR;
}

TEST_F(UnrarCommand, PayloadFixtureTrialExtraction) {
    // Without a folder name this gives the fixture root; it is empty when the fixtures are absent.
    fs::path fixtures = rartest::sharedFixtures();
    if (fixtures.empty()) GTEST_SKIP() << "shared fixtures not found at " << SHARED_FIXTURES_DIR;
    // Selects Harvex.exe by name as the installer does; exactly one file must result.
    RunResult payload = installerRun(fixtures / "payload-password-hp.rar", "Harvex.exe", utf8(dest()));
    EXPECT_EQ(payload.code, rar::kExitSuccess) << payload.err;
    EXPECT_EQ(rartest::listFiles(dest()), std::vector<std::string>{"Harvex.exe"});
}

}  // namespace
