// The extractor answering to the 7-Zip command line that the update client's unpacker
// runs: x -p<password> -r -y "<archive>" -o"<destination>" "<mask>".
#include "ScratchFolder.h"
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "cli/SevenZipCommand.h"
#include "support/ArchiveBuilder.h"
#include "support/TestFiles.h"

namespace {

using rartest::Protection;
using rartest::TestEntry;

using RunResult = rartest::CommandResult;
using rartest::utf8;

// Runs rar::runSevenZip through the shared harness, with the command word first and no program
// name, and returns its exit code and captured output and error text. Every test except the stop
// test goes through here.
RunResult sevenZip(const std::vector<std::string>& args) { return rartest::runCommand(rar::runSevenZip, args); }

// The unpacker's parameters, split as the program receives them.
RunResult unpackerRun(const fs::path& archive, const std::string& destination, const std::string& mask,
                      const std::string& password = rartest::kPayloadPassword) {
    // Each parameter is a separate argument, the way the unpacker passes them. The destination is
    // joined to -o with no space, so a caller can add a final "/" to check that a trailing
    // separator is accepted.
    return sevenZip({"x", "-p" + password, "-r", "-y", utf8(archive), "-o" + destination, mask});
}

// A nested file shares its name with a top-level one, so recursion and folder masks change the
// result. The entry flagged true is the folder itself and never shows up in the expected file
// lists. The name without an extension checks that "*.*" still matches it.
const std::vector<TestEntry> kChanges = {
    {"Изменения.txt", rartest::bytesOf("Список изменений"), false},
    {"5.10/Изменения.txt", rartest::bytesOf("Версия 5.10"), false},
    {"5.10", {}, true},
    {"readme", rartest::bytesOf("no extension"), false},
};

// Each test gets a fresh scratch folder. The archive and the destination both have Cyrillic names,
// so non-ASCII paths are exercised on every run.
class SevenZipCommand : public ::testing::Test {
protected:
    // Every call writes to the same path, so a second call in one test replaces the earlier
    // archive. By default the headers are encrypted with the shared payload password, which means
    // the archive cannot even be listed without it.
    fs::path writeArchive(const std::vector<TestEntry>& entries, Protection p = Protection::Headers) {
        fs::path path = temp_.Root() / "Изменения.rar";
        rartest::writeFileBytes(path, rartest::buildArchive(entries, p, rartest::kPayloadPassword));
        return path;
    }
    // The folder is never created here. The command has to create it, and the looping tests delete
    // it before each run.
    fs::path dest() const { return temp_.Root() / "Папка"; }
    test_support::ScratchFolder temp_;
};

TEST_F(SevenZipCommand, UnpackerLineExtractsWithFoldersAndCyrillicNames) {
    auto archive = writeArchive(kChanges);
    struct Case { const char* what; std::string mask, suffix; std::vector<std::string> files; };
    const std::vector<Case> cases = {
        {"all files, final separator", "*.*", "/", {"5.10/Изменения.txt", "readme", "Изменения.txt"}},
        {"all files, no final separator", "*", "", {"5.10/Изменения.txt", "readme", "Изменения.txt"}},
        {"one name found in every folder", "Изменения.txt", "/", {"5.10/Изменения.txt", "Изменения.txt"}},
        {"a name with a folder", "5.10/Изменения.txt", "", {"5.10/Изменения.txt"}},
    };
    // Deleting the destination first keeps files from earlier cases out of the listing, since each
    // case extracts into the same folder.
    for (const auto& c : cases) {
        fs::remove_all(dest());
        RunResult r = unpackerRun(archive, utf8(dest()) + c.suffix, c.mask);
        EXPECT_EQ(r.code, rar::kSevenZipOk) << c.what << ": " << r.err;
        EXPECT_NE(r.out.find("Everything is Ok"), std::string::npos) << c.what << ": " << r.out;
        // The expected lists are in byte order: "5" sorts before "r", and "r" before the
        // multi-byte Cyrillic name.
        EXPECT_EQ(rartest::listFiles(dest()), c.files) << c.what;
    }
    // After the loop, only the last case's single nested file is on disk. Its content must come
    // from the nested entry, not from the top-level file with the same name.
    EXPECT_EQ(rartest::readFileBytes(dest() / rartest::pathFromUtf8("5.10/Изменения.txt")),
              rartest::bytesOf("Версия 5.10"));
}

TEST_F(SevenZipCommand, SwitchesAnywhereInAnyCaseAndNoMaskMeansEverything) {
    auto archive = writeArchive(kChanges, Protection::Data);
    // The command letter and switches are upper case, and the switches come both before and after
    // the archive. There is no -r and no mask. Data protection leaves the names readable but
    // encrypts the contents, so the password is still needed.
    RunResult r = sevenZip({"X", utf8(archive), "-O" + utf8(dest()), "-Y", "-P" + rartest::kPayloadPassword});
    EXPECT_EQ(r.code, rar::kSevenZipOk) << r.err;
    // With no mask, nested files are extracted even without -r.
    EXPECT_EQ(rartest::listFiles(dest()), (std::vector<std::string>{"5.10/Изменения.txt", "readme", "Изменения.txt"}));
}

TEST_F(SevenZipCommand, WithoutRecursionAMaskMatchesTopLevelNamesOnly) {
    auto archive = writeArchive(kChanges);
    // Without -r, a plain name matches only at the top level. Compare the third case of the first
    // test, where -r also finds the nested copy.
    RunResult r = sevenZip({"x", "-p" + rartest::kPayloadPassword, "-y", utf8(archive), "-o" + utf8(dest()),
                            "Изменения.txt"});
    EXPECT_EQ(r.code, rar::kSevenZipOk) << r.err;
    EXPECT_EQ(rartest::listFiles(dest()), std::vector<std::string>{"Изменения.txt"});
}

TEST_F(SevenZipCommand, ExistingFilesAreOverwrittenUnlessSkipIsAsked) {
    auto archive = writeArchive({{"readme", rartest::bytesOf("new"), false}});
    rartest::writeFileBytes(dest() / "readme", rartest::bytesOf("old"));
    // -aos keeps the existing file, and skipping it still counts as success.
    RunResult skip = sevenZip({"x", "-p" + rartest::kPayloadPassword, "-aos", utf8(archive), "-o" + utf8(dest())});
    EXPECT_EQ(skip.code, rar::kSevenZipOk) << skip.err;
    EXPECT_EQ(rartest::readFileBytes(dest() / "readme"), rartest::bytesOf("old"));
    // unpackerRun passes -y and no -aos, so the existing file is overwritten.
    RunResult replace = unpackerRun(archive, utf8(dest()), "*.*");
    EXPECT_EQ(replace.code, rar::kSevenZipOk) << replace.err;
    EXPECT_EQ(rartest::readFileBytes(dest() / "readme"), rartest::bytesOf("new"));
}

TEST_F(SevenZipCommand, WrongPasswordIsFatalAndKeepsTheOldFile) {
    // Both protection levels must fail the same way: a fatal code, "Wrong password" in the error
    // text and no success line.
    for (Protection p : {Protection::Data, Protection::Headers}) {
        SCOPED_TRACE(rartest::protectionName(p));
        fs::remove_all(dest());
        auto archive = writeArchive({{"readme", rartest::bytesOf("new text"), false}}, p);
        rartest::writeFileBytes(dest() / "readme", rartest::bytesOf("old text"));
        RunResult r = unpackerRun(archive, utf8(dest()), "*.*", "wrong");
        EXPECT_EQ(r.code, rar::kSevenZipFatal);
        EXPECT_NE(r.err.find("Wrong password"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Everything is Ok"), std::string::npos) << r.out;
        // The old file must survive untouched, neither removed nor truncated by a failed attempt.
        EXPECT_EQ(rartest::listFiles(dest()), std::vector<std::string>{"readme"});
        EXPECT_EQ(rartest::readFileBytes(dest() / "readme"), rartest::bytesOf("old text"));
    }
}

TEST_F(SevenZipCommand, UnsafeNamesAreAWarningAndTheRestExtracted) {
    auto archive = writeArchive({{"../escape.txt", rartest::bytesOf("bad"), false},
                                 {"good.txt", rartest::bytesOf("good"), false}});
    // The destination sits two levels below the root. An entry escaping one level would land in
    // "deep", so listing "deep" shows whether anything got out.
    fs::path inner = temp_.Root() / "deep" / "dest";
    RunResult r = unpackerRun(archive, utf8(inner), "*.*");
    // A refused name is only a warning. The error text names the entry, and the safe entry is
    // still written.
    EXPECT_EQ(r.code, rar::kSevenZipWarning) << r.err;
    EXPECT_NE(r.err.find("../escape.txt"), std::string::npos) << r.err;
    EXPECT_EQ(rartest::listFiles(temp_.Root() / "deep"), std::vector<std::string>{"dest/good.txt"});
}

TEST_F(SevenZipCommand, ExitCodesForCommonFailures) {
    auto archive = writeArchive(kChanges);
    fs::path notRar = temp_.Root() / "notrar.rar";
    rartest::writeFileBytes(notRar, rartest::bytesOf("this is not an archive at all"));
    // 100000 equal bytes, with no protection and no password. Dropping the last 5000 bytes gives
    // an archive that ends inside the packed data.
    auto cutBytes = rartest::buildArchive({{"big.bin", std::vector<std::uint8_t>(100000, 7), false}},
                                          Protection::None, "");
    cutBytes.resize(cutBytes.size() - 5000);
    fs::path cut = temp_.Root() / "cut.rar";
    rartest::writeFileBytes(cut, cutBytes);
    const std::string pw = "-p" + rartest::kPayloadPassword, out = "-o" + utf8(dest());
    struct Case { const char* what; std::vector<std::string> args; int code; const char* message; };
    const std::vector<Case> cases = {
        {"no arguments", {}, rar::kSevenZipCommandLine, "Command Line Error"},
        {"unknown command", {"a", utf8(archive)}, rar::kSevenZipCommandLine, "Unsupported command"},
        {"unknown switch", {"x", "-zz", utf8(archive)}, rar::kSevenZipCommandLine, "Unknown switch"},
        {"rename mode not offered", {"x", "-aou", utf8(archive)}, rar::kSevenZipCommandLine, "Unknown switch"},
        {"empty destination", {"x", "-o", utf8(archive)}, rar::kSevenZipCommandLine, "Command Line Error"},
        {"no archive", {"x", "-y", out}, rar::kSevenZipCommandLine, "archive name"},
        {"missing archive", {"x", pw, "-r", "-y", utf8(temp_.Root() / "missing.rar"), out, "*.*"},
         rar::kSevenZipFatal, "cannot find"},
        {"not an archive", {"x", pw, "-r", "-y", utf8(notRar), out, "*.*"}, rar::kSevenZipFatal, "as archive"},
        {"cut archive", {"x", "-r", "-y", utf8(cut), out}, rar::kSevenZipFatal, "Unexpected end"},
        {"no password for encrypted headers", {"x", "-r", "-y", utf8(archive), out, "*.*"}, rar::kSevenZipFatal,
         "Wrong password"},
    };
    // Each case must match both the exit code and a fragment of the error text, and must never
    // print the success line.
    for (const auto& c : cases) {
        RunResult r = sevenZip(c.args);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.out.find("Everything is Ok"), std::string::npos) << c.what;
    }
    // The cut archive must leave no partial output file behind.
    EXPECT_FALSE(fs::exists(dest() / "big.bin"));
}

// As the 7-Zip program does: nothing to do is no error. The unpacker checks a single
// file it asked for on disk.
TEST_F(SevenZipCommand, MaskMatchingNothingWritesNothingAndSaysSo) {
    auto archive = writeArchive(kChanges);
    // A mask naming a file the archive does not contain still exits with success, and the output
    // says there was nothing to process.
    RunResult r = unpackerRun(archive, utf8(dest()), "Harvex.exe");
    EXPECT_EQ(r.code, rar::kSevenZipOk) << r.err;
    EXPECT_NE(r.out.find("No files to process"), std::string::npos) << r.out;
    EXPECT_TRUE(rartest::listFiles(dest()).empty());
}

// Ctrl+C: the file being written is finished, no further one is started, and the run
// ends with 7-Zip's user-stop code. The stop comes while the first file is announced.
TEST_F(SevenZipCommand, StopRequestEndsAfterTheFileInProgress) {
    auto archive = writeArchive({{"first.txt", rartest::bytesOf("one"), false},
                                 {"second.txt", rartest::bytesOf("two"), false},
                                 {"third.txt", rartest::bytesOf("three"), false}});
    // The flag is shared between the output object and the command. The command sees it set while
    // it is still announcing the first file.
    std::atomic<bool> stop{false};
    // Output that asks for the stop as soon as the first file is announced.
    class StopOnFirstFile : public rar::StringOutput {
    public:
        explicit StopOnFirstFile(std::atomic<bool>& stop) : stop_(stop) {}

    protected:
        // Appends first, then searches all the text collected so far, so the announcement is found
        // even if it arrives in several pieces.
        void put(std::string_view more) override {
            StringOutput::put(more);
            if (text.find("- first.txt") != std::string::npos) stop_ = true;
        }

    private:
        std::atomic<bool>& stop_;
    } out(stop);
    rar::StringOutput err;
    // Called directly rather than through the harness, so that the custom output, the error sink
    // and the stop flag can all be passed in.
    int code = rar::runSevenZip({"x", "-p" + rartest::kPayloadPassword, "-y", utf8(archive), "-o" + utf8(dest())},
                                out, err, stop);
    EXPECT_EQ(code, rar::kSevenZipUserStop) << err.text;
    EXPECT_NE(err.text.find("Break signaled"), std::string::npos) << err.text;
    // Only the file in progress exists, and it is complete. The later files were never started.
    EXPECT_EQ(rartest::listFiles(dest()), std::vector<std::string>{"first.txt"});
    EXPECT_EQ(rartest::readFileBytes(dest() / "first.txt"), rartest::bytesOf("one"));
}

TEST(SevenZipProgramName, OnlyTheSevenZipNameTakesItsCommandLine) {
    struct Case { const char* path; bool sevenZip; };
    const std::vector<Case> cases = {
        {"7z", true},           {"7z.exe", true},          {"C:\\Tools\\7Z.EXE", true}, {"/opt/bin/7z", true},
        {"unrar.exe", false},   {"/opt/bin/unrar", false}, {"C:\\7z\\unrar.exe", false}, {"7za.exe", false},
        {"my7z.exe", false},    {"", false},
    };
    // The cases show what must match: the base name after either separator, in any case, with or
    // without ".exe". "7za", names with a prefix, and an empty path must all be refused.
    for (const auto& c : cases) EXPECT_EQ(rar::answersAsSevenZip(c.path), c.sevenZip) << c.path;
}

}  // namespace
