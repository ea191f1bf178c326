// The built programs themselves, started the way the installer starts the extractor.
#include "ScratchFolder.h"
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/ExitCode.h"
#include "support/ArchiveBuilder.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace {

// The folder separator the programs are given on this platform.
#ifdef _WIN32
const std::string separator = "\\";
#else
// Appended to the destination only in cases whose finalSeparator is set, so each program is
// checked with both forms of a folder, "dir" and "dir/" (or "dir\" on Windows).
const std::string separator = "/";
#endif

using rartest::installerLine;
using rartest::nativeText;
using rartest::quoted;

// The archive has encrypted headers and two entries, one at the top and one two Cyrillic folders
// deep; both cases extract into their own folder under the same scratch root.
TEST(Programs, ExtractorTakesTheInstallersCommandLine) {
    test_support::ScratchFolder temp;
    fs::path archive = temp.Root() / "Harvex.rar";
    rartest::writeFileBytes(archive, rartest::buildArchive({{"Harvex.exe", rartest::bytesOf("MZ"), false},
                                                            {"Data/Папка/Файл.txt", rartest::bytesOf("x"), false}},
                                                           rartest::Protection::Headers, rartest::kPayloadPassword));
    const std::string program = nativeText(UNRAR_PROGRAM);
    struct Case { const char* what; std::string mask, folder; bool finalSeparator; std::vector<std::string> files; };
    // The mask "Harvex.exe" must pull only the top entry, while "*.*" must recreate the nested
    // Cyrillic path; the expected lists are written in byte order, with D before H.
    const std::vector<Case> cases = {
        {"trial extraction, no final separator", "Harvex.exe", "trial", false, {"Harvex.exe"}},
        {"everything, final separator", "*.*", "full", true, {"Data/Папка/Файл.txt", "Harvex.exe"}},
    };
    for (const auto& c : cases) {
        // A destination such as ".../full/" carries its separator into the command line, next to
        // whatever follows it there.
        std::string destination = nativeText(temp.Root() / c.folder) + (c.finalSeparator ? separator : "");
        int code = rartest::runProgram(installerLine(program, nativeText(archive), c.mask, destination));
        EXPECT_EQ(code, rar::kExitSuccess) << c.what;
        EXPECT_EQ(rartest::listFiles(temp.Root() / c.folder), c.files) << c.what;
    }
    // A folder named full followed by a quote character would mean the trailing separator and the
    // next character were read together as part of the name; none may appear.
    EXPECT_FALSE(fs::exists(temp.Root() / "full\""));
}

// The archiver program encrypts headers (-hp), recurses (-r) and drops the source prefix (-ep1),
// and its archive must then extract through the installer's command line. Expected names come out
// in byte order, the Cyrillic folder after Harvex.exe.
TEST(Programs, ArchiverOutputOpensInTheExtractor) {
    test_support::ScratchFolder temp;
    rartest::writeFileBytes(temp.Root() / "src" / rartest::pathFromUtf8("Папка/Файл.txt"), rartest::bytesOf("данные"));
    rartest::writeFileBytes(temp.Root() / "src" / "Harvex.exe", rartest::bytesOf("MZ"));
    fs::path archive = temp.Root() / "out.rar";
    int made = rartest::runProgram(quoted(nativeText(RAR_PROGRAM)) + " a -hp" + rartest::kPayloadPassword +
                                   " -r -ep1 " + quoted(nativeText(archive)) + " " +
                                   quoted(nativeText(temp.Root() / "src" / "*")));
    ASSERT_EQ(made, rar::kExitSuccess);
    int code = rartest::runProgram(installerLine(nativeText(UNRAR_PROGRAM), nativeText(archive), "*.*",
                                                 nativeText(temp.Root() / "dest")));
    EXPECT_EQ(code, rar::kExitSuccess);
    EXPECT_EQ(rartest::listFiles(temp.Root() / "dest"), (std::vector<std::string>{"Harvex.exe", "Папка/Файл.txt"}));
}

// A self-extracting archive: the extractor's own program (which holds the marker's bytes
// as a constant) with an archive appended, as the official extractor accepts it.
TEST(Programs, ExtractorReadsAnArchiveAppendedToAProgram) {
    test_support::ScratchFolder temp;
    auto program = rartest::readFileBytes(UNRAR_PROGRAM);
    // Only the first 3 << 20 = 3,145,728 bytes are kept, and a smaller program stays whole; the
    // cut copy is never run, only read as the prefix in front of the archive.
    program.resize(std::min<std::size_t>(program.size(), std::size_t(3) << 20));  // a sanitizer build is larger
    auto archive = rartest::buildArchive({{"Harvex.exe", rartest::bytesOf("MZ"), false},
                                          {"Data/Папка/Файл.txt", rartest::bytesOf("x"), false}},
                                         rartest::Protection::Headers, rartest::kPayloadPassword);
    // The extractor has to find the archive after the program's bytes, including the marker bytes
    // the program holds as a constant.
    program.insert(program.end(), archive.begin(), archive.end());
    fs::path sfx = temp.Root() / "Harvex-setup.exe";
    rartest::writeFileBytes(sfx, program);
    int code = rartest::runProgram(installerLine(nativeText(UNRAR_PROGRAM), nativeText(sfx), "*.*",
                                                 nativeText(temp.Root() / "dest")));
    EXPECT_EQ(code, rar::kExitSuccess);
    EXPECT_EQ(rartest::listFiles(temp.Root() / "dest"), (std::vector<std::string>{"Data/Папка/Файл.txt", "Harvex.exe"}));
}

// The update client's unpacker: "<folder>7z.exe" x -p<password> -r -y "<archive>" -o"<destination>" "<mask>".
std::string unpackerLine(const std::string& program, const std::string& archive, const std::string& destination,
                         const std::string& mask, const std::string& password) {
    // The password follows -p with no space and unquoted; the destination follows -o with no space
    // but quoted.
    return quoted(program) + " x -p" + password + " -r -y " + quoted(archive) + " -o" + quoted(destination) + " " +
           quoted(mask);
}

// The archive's own name has Cyrillic letters, a space and dots, and two entries share the
// basename Изменения.txt in different folders.
TEST(Programs, SevenZipNameTakesTheUnpackersCommandLine) {
    test_support::ScratchFolder temp;
    fs::path archive = temp.Root() / rartest::pathFromUtf8("Изменения 5.10.rar");
    rartest::writeFileBytes(archive, rartest::buildArchive({{"Изменения.txt", rartest::bytesOf("Список"), false},
                                                            {"5.10/Изменения.txt", rartest::bytesOf("5.10"), false}},
                                                           rartest::Protection::Headers, rartest::kPayloadPassword));
    // The 7z target, and the extractor itself copied under that name: the name decides.
    fs::path renamed = temp.Root() / "tools" /
#ifdef _WIN32
                       "7z.exe";
#else
                       "7z";
#endif
    fs::create_directories(renamed.parent_path());
    // The copy is the extractor's program unchanged, so any difference between the two runs can
    // come only from the name it is started under.
    fs::copy_file(UNRAR_PROGRAM, renamed);
    struct Case {
        const char* what;
        std::string archive, mask, password;
        bool finalSeparator;
        int code;
        std::vector<std::string> files;
    };
    const std::string pw = rartest::kPayloadPassword;
    // Exit code 2 is expected for a wrong password and for a missing archive; a mask that matches
    // nothing still gives 0. The bare name Изменения.txt together with -r matches the entry in
    // both folders.
    const std::vector<Case> cases = {
        {"everything, final separator", nativeText(archive), "*.*", pw, true, 0,
         {"5.10/Изменения.txt", "Изменения.txt"}},
        {"one name from every folder", nativeText(archive), "Изменения.txt", pw, false, 0,
         {"5.10/Изменения.txt", "Изменения.txt"}},
        {"mask matching nothing", nativeText(archive), "Harvex.exe", pw, true, 0, {}},
        {"wrong password", nativeText(archive), "*.*", "wrong", true, 2, {}},
        {"missing archive", nativeText(temp.Root() / "missing.rar"), "*.*", pw, false, 2, {}},
    };
    for (const std::string& program : {nativeText(SEVENZIP_PROGRAM), nativeText(renamed)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " with " + program);
            fs::path out = temp.Root() / rartest::pathFromUtf8("Папка назначения");
            // One output folder serves every case, so it is removed first and files left by an
            // earlier case are not counted.
            fs::remove_all(out);
            std::string destination = nativeText(out) + (c.finalSeparator ? separator : "");
            EXPECT_EQ(rartest::runProgram(unpackerLine(program, c.archive, destination, c.mask, c.password)), c.code);
            // A folder that was never created counts as empty, so failing cases pass whether or
            // not the program made it.
            EXPECT_EQ(fs::exists(out) ? rartest::listFiles(out) : std::vector<std::string>{}, c.files);
            if (!c.files.empty()) {
                // Both entries share a basename, so reading "5.10" rather than "Список" shows that
                // the nested file kept its own contents and was not replaced by the top one.
                EXPECT_EQ(rartest::readFileBytes(out / rartest::pathFromUtf8("5.10/Изменения.txt")),
                          rartest::bytesOf("5.10"));
            }
        }
    }
    // As in the installer test, a trailing separator followed by the closing quote must not leave
    // a folder whose name ends in a quote.
    EXPECT_FALSE(fs::exists(temp.Root() / rartest::pathFromUtf8("Папка назначения\"")));
}


// What the programs print, byte for byte, as a caller reading their redirected output
// gets it: UTF-8 names, and on Windows the CR LF line ends of the C runtime's text mode.
TEST(Programs, PrintedLinesAreUtf8WithTheSystemsLineEnds) {
#ifdef _WIN32
    const std::string eol = "\r\n";
#else
    const std::string eol = "\n";
#endif
    test_support::ScratchFolder temp;
    fs::path archive = temp.Root() / "Harvex.rar";
    rartest::writeFileBytes(archive, rartest::buildArchive({{"Data/Папка/Файл.txt", rartest::bytesOf("x"), false}},
                                                           rartest::Protection::Headers, rartest::kPayloadPassword));
    rartest::writeFileBytes(temp.Root() / "src" / rartest::pathFromUtf8("Папка/Файл.txt"), rartest::bytesOf("x"));
    const fs::path out = temp.Root() / "out.txt", err = temp.Root() / "err.txt";
    // The file is read as raw bytes, so CR LF and UTF-8 sequences are compared exactly, with no
    // conversion.
    auto printed = [&](const fs::path& file) {
        auto bytes = rartest::readFileBytes(file);
        return std::string(bytes.begin(), bytes.end());
    };
    struct Case { const char* what; std::string line; int code; std::string out, err; };
    const std::string missing = nativeText(temp.Root() / "missing.rar");
    // Each case expects text on one stream only. The 7-Zip form begins with an empty line, and the
    // archiver prints the folder before its file; the extractor and 7-Zip runs write to separate
    // folders, x and y.
    const std::vector<Case> cases = {
        {"extractor", installerLine(nativeText(UNRAR_PROGRAM), nativeText(archive), "*.*", nativeText(temp.Root() / "x")),
         rar::kExitSuccess, "Extracting  Data/Папка/Файл.txt" + eol + "All OK" + eol, ""},
        {"extractor, no archive", installerLine(nativeText(UNRAR_PROGRAM), missing, "*.*", nativeText(temp.Root() / "x")),
         rar::kExitOpenError, "", "unrar: " + missing + ": cannot open the archive" + eol},
        {"7-Zip command line", unpackerLine(nativeText(SEVENZIP_PROGRAM), nativeText(archive),
                                            nativeText(temp.Root() / "y"), "*", rartest::kPayloadPassword),
         0, eol + "Extracting archive: " + nativeText(archive) + eol + "- Data/Папка/Файл.txt" + eol +
                "Everything is Ok" + eol, ""},
        {"archiver", quoted(nativeText(RAR_PROGRAM)) + " a -r -ep1 " + quoted(nativeText(temp.Root() / "made.rar")) +
                         " " + quoted(nativeText(temp.Root() / "src" / "*")),
         rar::kExitSuccess, "Adding  Папка" + eol + "Adding  Папка/Файл.txt" + eol + "Done" + eol, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Standard output and error go to the two files, which are read back after each run.
        EXPECT_EQ(rartest::runProgram(c.line, nativeText(out), nativeText(err)), c.code);
        EXPECT_EQ(printed(out), c.out);
        EXPECT_EQ(printed(err), c.err);
    }
}

}  // namespace
