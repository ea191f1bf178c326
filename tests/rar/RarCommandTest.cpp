// The console archiver: names stored for each way of naming the input, and its errors.
#include "ScratchFolder.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "format/ArchiveReader.h"
#include "streams/ByteSource.h"
#include "streams/DataSink.h"
#include "cli/ExitCode.h"
#include "cli/RarCommand.h"
#include "support/TestFiles.h"

namespace {

using rartest::utf8;

// Runs the archiver in-process with in-memory output; standard output is dropped, and the error
// text is copied out only when a string is passed in.
int rarTool(const std::vector<std::string>& args, std::string* err = nullptr) {
    rar::StringOutput out, errText;
    int code = rar::runRar(args, out, errText);
    if (err) *err = errText.text;
    return code;
}

// Directory entries get a trailing "/", so Папка reads as "Папка/", and the list is sorted so the
// comparison does not depend on the order entries are stored in.
std::vector<std::string> namesIn(const fs::path& archive, const std::string& password) {
    auto bytes = rartest::readFileBytes(archive);
    rar::MemorySource source(bytes);
    rar::ArchiveReader reader(source, password);
    std::vector<std::string> names;
    rar::ArchiveEntry e;
    while (reader.nextEntry(e)) names.push_back(e.name + (e.directory ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

class RarCommand : public ::testing::Test {
protected:
    // Three inputs: one file at the top and two under Папка, one of them a level deeper in deep.
    void SetUp() override {
        rartest::writeFileBytes(src() / "Harvex.exe", rartest::bytesOf("MZ"));
        rartest::writeFileBytes(src() / rartest::pathFromUtf8("Папка/Файл.txt"), rartest::bytesOf("x"));
        rartest::writeFileBytes(src() / rartest::pathFromUtf8("Папка/deep/a.dll"), rartest::bytesOf("y"));
    }
    fs::path src() const { return temp_.Root() / "src"; }
    fs::path archive() const { return temp_.Root() / "out.rar"; }
    test_support::ScratchFolder temp_;
};

// Without -r a mask takes only top-level files; with -r and "*.dll" the folders on the way to
// a.dll are still stored; giving a folder with -ep1 keeps its own name as the prefix.
TEST_F(RarCommand, StoredNamesFollowEp1AndMasks) {
    struct Case { const char* what; std::vector<std::string> switches; std::string input; std::vector<std::string> names; };
    const std::vector<Case> cases = {
        {"-ep1 -r with mask: contents at the top", {"-ep1", "-r"}, utf8(src() / "*"),
         {"Harvex.exe", "Папка/", "Папка/deep/", "Папка/deep/a.dll", "Папка/Файл.txt"}},
        {"mask without -r: top files only", {"-ep1"}, utf8(src() / "*"), {"Harvex.exe"}},
        {"-ep1 -r with a mask on names", {"-ep1", "-r"}, utf8(src() / "*.dll"), {"Папка/", "Папка/deep/", "Папка/deep/a.dll"}},
        {"-ep1 with a folder: the folder's own name stays", {"-ep1"}, utf8(src() / rartest::pathFromUtf8("Папка")),
         {"Папка/", "Папка/deep/", "Папка/deep/a.dll", "Папка/Файл.txt"}},
        {"-ep1 with a file", {"-ep1"}, utf8(src() / "Harvex.exe"), {"Harvex.exe"}},
    };
    for (const auto& c : cases) {
        // The archive is removed first, so the names read back come only from this case's run.
        fs::remove(archive());
        // -hppw sets the header password "pw", the same one namesIn opens the archive with.
        std::vector<std::string> args = {"a", "-hppw"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        args.push_back(utf8(archive()));
        args.push_back(c.input);
        std::string err;
        ASSERT_EQ(rarTool(args, &err), rar::kExitSuccess) << c.what << ": " << err;
        EXPECT_EQ(namesIn(archive(), "pw"), c.names) << c.what;
    }
}

TEST_F(RarCommand, WithoutEp1ThePathAsGivenLessItsRootIsStored) {
    ASSERT_EQ(rarTool({"a", utf8(archive()), utf8(src() / "Harvex.exe")}), rar::kExitSuccess);
    // relative_path drops the root, so "/tmp/s/src/Harvex.exe" is expected as
    // "tmp/s/src/Harvex.exe", with forward slashes from the generic form.
    std::string expected = utf8((src() / "Harvex.exe").relative_path().generic_u8string());
    EXPECT_EQ(namesIn(archive(), ""), std::vector<std::string>{expected});
}

// Every case must fail with its own code, print an error and create nothing; -m6 lies one step
// past -m5, and "*.none" gives kExitNoFiles instead of an open error.
TEST_F(RarCommand, ErrorsLeaveNoArchive) {
    struct Case { const char* what; std::vector<std::string> args; int code; };
    const std::vector<Case> cases = {
        {"no arguments", {}, rar::kExitUserError},
        {"extraction command", {"x", utf8(archive()), utf8(src())}, rar::kExitUserError},
        {"unknown switch", {"a", "-m5x", utf8(archive()), utf8(src())}, rar::kExitUserError},
        {"method past the best", {"a", "-m6", utf8(archive()), utf8(src())}, rar::kExitUserError},
        {"-hp without password", {"a", "-hp", utf8(archive()), utf8(src())}, rar::kExitUserError},
        {"no input", {"a", utf8(archive())}, rar::kExitUserError},
        {"missing input", {"a", utf8(archive()), utf8(src() / "missing.exe")}, rar::kExitOpenError},
        {"empty input name", {"a", utf8(archive()), ""}, rar::kExitOpenError},
        {"mask matching nothing", {"a", utf8(archive()), utf8(src() / "*.none")}, rar::kExitNoFiles},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(rarTool(c.args, &err), c.code) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        EXPECT_FALSE(fs::exists(archive())) << c.what;
        // The three files from SetUp must be all that remains.
        EXPECT_EQ(rartest::listFiles(temp_.Root()).size(), 3u) << c.what << ": only the inputs";
    }
}

// The method byte and solid flags each switch gives, and what reads back.
TEST_F(RarCommand, MethodAndSolidSwitchesReachTheHeaders) {
    std::string text;
    // Fifty distinct lines repeated 2000 times make input that compresses well, which the size
    // check below relies on.
    for (int i = 0; i < 2000; ++i) text += "Строка " + std::to_string(i % 50) + " декларации\n";
    rartest::writeFileBytes(src() / "a.txt", rartest::bytesOf(text));
    rartest::writeFileBytes(src() / "b.txt", rartest::bytesOf(text));
    struct Case { std::vector<std::string> switches; int method; bool solid; };
    // No switch gives method 0x33; -s has no effect with -m0, so the stored case is never solid.
    const std::vector<Case> cases = {
        {{}, 0x33, false}, {{"-m0"}, 0x30, false}, {{"-m0", "-s"}, 0x30, false},
        {{"-m1"}, 0x31, false}, {{"-m5", "-s"}, 0x35, true},
    };
    for (const auto& c : cases) {
        std::string what = c.switches.empty() ? "no switch" : c.switches[0] + (c.solid ? " -s" : "");
        fs::remove(archive());
        std::vector<std::string> args = {"a", "-ep1"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        args.push_back(utf8(archive()));
        args.push_back(utf8(src() / "*.txt"));
        ASSERT_EQ(rarTool(args), rar::kExitSuccess) << what;
        auto bytes = rartest::readFileBytes(archive());
        rar::MemorySource source(bytes);
        rar::ArchiveReader reader(source, "");
        rar::ArchiveEntry e;
        int entries = 0;
        while (reader.nextEntry(e)) {
            EXPECT_EQ(e.method, c.method) << what;
            // Flag 0x10 is expected only from the second entry on, and only in the solid case:
            // with -m5 -s, a.txt is clear and b.txt has the flag.
            EXPECT_EQ((e.flags & 0x10) != 0, c.solid && entries > 0) << what << ": " << e.name;
            rar::VectorSink sink;
            reader.extract(e, sink);
            EXPECT_EQ(sink.bytes, rartest::bytesOf(text)) << what;
            ++entries;
        }
        EXPECT_EQ(entries, 2) << what;
        if (c.method != 0x30) {
            // Two copies of the text must pack below a quarter of one copy; stored archives (0x30)
            // are skipped because they cannot shrink.
            EXPECT_LT(bytes.size(), text.size() / 4) << what;
        }
    }
}

}  // namespace
