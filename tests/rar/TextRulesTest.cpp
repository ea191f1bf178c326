// Name encoding, entry-name safety, masks and the raw command-line split.
#include <gtest/gtest.h>

#include "cli/CommandLine.h"
#include "format/NameEncoding.h"
#include "format/SafePath.h"
#include "format/WildcardMask.h"

namespace {

// Each name is encoded and decoded back to itself. The tests include Cyrillic, CJK, mixed scripts,
// characters outside the Basic Multilingual Plane and backslash separators.
TEST(NameEncoding, RoundTripsThroughTheCompactEncoding) {
    const std::vector<std::string> names = {
        "plain.txt", "Data\\Папка\\Файл.txt", "Folder1\\Folder 中文\\2中文.txt",
        "mixed Ωmega Ж 中 é.bin", "𝐀𝐁𝐁𝐂.txt", "Ёлка\\ёж",
    };
    for (const auto& name : names) {
        auto encoded = rar::encodeFileName(name);
        // The field is a byte vector, and decodeFileName takes a string_view, so the bytes are
        // viewed as chars without copying.
        std::string_view field(reinterpret_cast<const char*>(encoded.field.data()), encoded.field.size());
        EXPECT_EQ(rar::decodeFileName(field, encoded.unicodeFlag), name);
        bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return std::uint8_t(c) < 0x80; });
        // The Unicode flag must be set exactly when some byte of the UTF-8 name is 0x80 or higher.
        EXPECT_EQ(encoded.unicodeFlag, !ascii) << name;
        // For ASCII names the field is the name itself. For non-ASCII names the field must differ
        // from the UTF-8 text.
        EXPECT_EQ(encoded.field.size() > 0 && ascii, std::string(field) == name) << name;
    }
}

TEST(NameEncoding, DecodesHandMadeFields) {
    struct Case { const char* what; std::string field; bool unicode; std::string expected; };
    // Hand-made fields. The lengths are given explicitly because several fields contain zero
    // bytes, which would otherwise end the string literal early.
    const std::vector<Case> cases = {
        {"no flag, UTF-8 bytes", "\xd1\x83.txt", false, "у.txt"},
        {"no flag, 8-bit bytes", std::string("caf\xe9", 4), false, "café"},
        {"flag without zero byte: UTF-8", "\xd0\x96", true, "Ж"},
        // high byte 0x04; flags 01 01 00 00: two chars with the high byte, two plain ones.
        {"codes 0 and 1", std::string("__ab\0\x04\x50\x16\x17" "ab", 11), true, "ЖЗab"},
        // flags 11 00 00 00: copy a run of 2+1 characters from the plain name.
        {"code 3 copy", std::string("abc\0\x00\xc0\x01", 7), true, "abc"},
        // flags 11: run of (0x80|0)+2 with correction 1 and high byte 0x04.
        {"code 3 with correction", std::string("\x15\x16\0\x04\xc0\x80\x01", 7), true, "ЖЗ"},
        {"encoding cut short falls back to plain", std::string("ab\0\x04\x80", 5), true, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(rar::decodeFileName(c.field, c.unicode), c.expected) << c.what;
}

// Every name here must be refused with a non-empty reason. The list covers parent steps with
// either separator, components made only of dots and spaces, absolute, UNC and drive paths, stream
// suffixes, device names with or without an extension, wildcards, control characters, the empty
// name and bare separators.
TEST(SafePath, RefusesEveryWayOut) {
    const std::vector<std::string> unsafe = {
        "../evil.txt", "..\\evil.txt", "a/../../evil.txt", "a\\..\\..\\evil.txt", "..",
        "a/.. /x", "a/.../x", "a/. ./x", "/etc/passwd", "\\Windows\\evil.dll", "\\\\server\\share\\x",
        "C:\\evil.txt", "C:evil.txt", "c:/evil.txt", "file.txt:stream", "file.txt::$DATA",
        "CON", "con.txt", "dir/NUL", "Aux.log", "prn", "COM1", "lpt9.txt", "CONIN$", "nul .txt",
        "a/b*c", "a?", "tab\there", "", "/", "\\",
    };
    for (const auto& name : unsafe) {
        std::string reason;
        // safeRelativePath returns something that tests as false on refusal and fills in reason.
        EXPECT_FALSE(rar::safeRelativePath(name, reason)) << "accepted: " << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
}

// Accepted names come back split on either separator, with the empty parts from "//" dropped. Dots
// inside a name are fine. A device-like name is refused only as a whole component: "console.txt",
// "COM10" and "lpt" all pass.
TEST(SafePath, KeepsOrdinaryNames) {
    struct Case { std::string name; std::vector<std::string> parts; };
    const std::vector<Case> cases = {
        {"Harvex.exe", {"Harvex.exe"}},
        {"sub/dir/file.txt", {"sub", "dir", "file.txt"}},
        {"sub\\dir\\file.txt", {"sub", "dir", "file.txt"}},
        {"a//b", {"a", "b"}},
        {"Data/Папка/Файл.txt", {"Data", "Папка", "Файл.txt"}},
        {"..hidden/.x/file..txt", {"..hidden", ".x", "file..txt"}},
        {"console.txt/COM10/lpt", {"console.txt", "COM10", "lpt"}},
        {"with space/long fn.txt", {"with space", "long fn.txt"}},
    };
    for (const auto& c : cases) {
        std::string reason;
        // Dereferenced below, so a refusal must fail the assertion first instead of being read.
        auto parts = rar::safeRelativePath(c.name, reason);
        ASSERT_TRUE(parts) << c.name << ": " << reason;
        EXPECT_EQ(*parts, c.parts);
    }
}

// The cases fix these rules. Matching ignores case, including Cyrillic. Without -r, a plain name
// matches only a top-level entry, but a mask with a wildcard matches at any depth. A mask with a
// folder part matches only that exact folder, whichever separator it uses. The last case, many
// stars against a long entry with no "b", must still return false.
TEST(WildcardMask, SelectsEntries) {
    struct Case { std::string mask, entry; bool recurse, selected; };
    const std::vector<Case> cases = {
        {"*.*", "Harvex.exe", true, true},
        {"*.*", "README", true, true},
        {"*.*", "a/b/noext", true, true},
        {"*", "a/b/c.txt", true, true},
        {"Harvex.exe", "Harvex.exe", true, true},
        {"Harvex.exe", "bin/HARVEX.EXE", true, true},
        {"Harvex.exe", "bin/Harvex.exe", false, false},
        {"Harvex.exe", "Harvex.exe.bak", true, false},
        {"*.txt", "docs/a.txt", true, true},
        // A wildcard reaches into folders without -r (`x archive dest\` extracts everything).
        {"*.txt", "docs/a.txt", false, true},
        {"*", "ro_dir/ro_file.txt", false, true},
        {"*.*", "a/b/noext", false, true},
        {"*.txt", "a.txt.gz", true, false},
        {"h?rvex.*", "Harvex.dll", true, true},
        {"Файл.txt", "Data/Папка/ФАЙЛ.TXT", true, true},
        {"docs/*.txt", "docs/a.txt", true, true},
        {"docs\\*.txt", "docs/a.txt", false, true},
        {"docs/*.txt", "docs/sub/a.txt", true, false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rar::entrySelected(c.mask, c.entry, c.recurse), c.selected)
            << c.mask << " vs " << c.entry << (c.recurse ? " (-r)" : "");
}

// A full installer line. The quoted program path is dropped. The backslash before the final
// closing quote is kept as a literal character instead of escaping the quote, so the destination
// keeps its trailing backslash.
TEST(CommandLine, SplitsTheInstallersLineWithLiteralBackslashes) {
    const std::u16string line =
        u"\"D:\\TVX\\Harvex\\tmp\\unrar.exe\" x -o+ -ptollak52morvin6074besuka3318onvetralquidsemb -r -ri15 -s -y"
        u"  \"D:\\TVX\\Harvex\\tmp\\EImzo.rar\" \"*.*\" \"D:\\TVX\\Harvex\\tmp\\EImzo\\\"";
    const std::vector<std::u16string> expected = {
        u"x", u"-o+", u"-ptollak52morvin6074besuka3318onvetralquidsemb", u"-r", u"-ri15", u"-s", u"-y",
        u"D:\\TVX\\Harvex\\tmp\\EImzo.rar", u"*.*", u"D:\\TVX\\Harvex\\tmp\\EImzo\\"};
    EXPECT_EQ(rar::splitCommandLine(line), expected);
}

// The first word is always the program and is dropped. Spaces and tabs separate arguments. Quoted
// text joins the unquoted text around it. A pair of quotes gives an empty argument. An unclosed
// quote runs to the end of the line. An unquoted trailing backslash stays part of its argument.
TEST(CommandLine, QuotesGroupAndJoin) {
    struct Case { std::u16string line; std::vector<std::u16string> args; };
    const std::vector<Case> cases = {
        {u"prog", {}},
        {u"  prog   a\tb  ", {u"a", u"b"}},
        {u"\"C:\\Program Files\\prog.exe\" \"a b\" c", {u"a b", u"c"}},
        {u"prog a\"b c\"d", {u"ab cd"}},
        {u"prog \"\" x", {u"", u"x"}},
        {u"prog \"unterminated arg", {u"unterminated arg"}},
        {u"prog C:\\dir\\ end", {u"C:\\dir\\", u"end"}},
    };
    for (const auto& c : cases) EXPECT_EQ(rar::splitCommandLine(c.line), c.args);
}

}  // namespace
