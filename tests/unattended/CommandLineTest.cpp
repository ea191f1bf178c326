// The switches of the installer and the uninstaller, the quoting of a handed-on
// argument, and the text rules of the installation log.
#include "engine/CommandLine.h"
#include "engine/LogText.h"
#include "engine/ProductFacts.h"

#include <gtest/gtest.h>

namespace {

struct TInstallerCase {
    std::vector<std::wstring> Arguments;
    bool Valid;
    bool Unattended;
    std::optional<std::wstring> Folder;
    std::optional<TComponentChoice> Components;
    std::optional<std::wstring> LogFile;
};

TEST(InstallerArgumentsTest, SwitchesAndTheirErrors)
{
    const TComponentChoice all{true, true, true};
    const TInstallerCase cases[] = {
        {{}, true, false, {}, {}, {}},  // the wizard, as always
        {{L"/S"}, true, true, {}, {}, {}},
        {{L"/s", L"/d=E:\\Apps"}, true, true, L"E:\\Apps", {}, {}},
        {{L"/S", L"/D=C:\\Program Files\\TVX"}, true, true, L"C:\\Program Files\\TVX", {}, {}},
        {{L"/S", L"/COMPONENTS=aa,EImzo,Product"}, true, true, {}, all, {}},
        {{L"/S", L"/components=eimzo"}, true, true, {}, TComponentChoice{false, true, false}, {}},
        {{L"/S", L"/COMPONENTS=product, aa"}, true, true, {}, TComponentChoice{true, false, true}, {}},
        {{L"/LOG=C:\\logs\\install.log"}, true, false, {}, {}, L"C:\\logs\\install.log"},  // the wizard with a log
        // Refused, with a usage text and its own exit code.
        {{L"/S", L"/COMPONENTS=product,word"}, false, true, {}, {}, {}},
        {{L"/S", L"/COMPONENTS="}, false, true, {}, {}, {}},
        {{L"/S", L"/COMPONENTS=product,,aa"}, false, true, {}, {}, {}},
        {{L"/S", L"/D="}, false, true, L"", {}, {}},
        // "/D=C:\TVX\" in quotes: the last backslash keeps the quote, which joins the next switch.
        {{L"/S", L"/D=C:\\TVX\" /COMPONENTS=aa"}, false, true, L"C:\\TVX\" /COMPONENTS=aa", {}, {}},
        {{L"/S", L"/DIR=C:\\TVX"}, false, true, {}, {}, {}},
        {{L"/S", L"/Sx"}, false, true, {}, {}, {}},
        {{L"-S"}, false, false, {}, {}, {}},
        {{L"/D=C:\\TVX"}, false, false, L"C:\\TVX", {}, {}},       // only with /S
        {{L"/COMPONENTS=aa"}, false, false, {}, TComponentChoice{false, false, true}, {}},
        // The log file is still known after an unknown switch, so the refusal is logged where asked.
        {{L"/S", L"/X", L"/LOG=C:\\l.log"}, false, true, {}, {}, L"C:\\l.log"},
    };
    for (const TInstallerCase& c : cases) {
        const auto parsed = ParseInstallerArguments(c.Arguments);
        const std::string where = testing::PrintToString(c.Arguments);
        EXPECT_EQ(parsed.Error.empty(), c.Valid) << where << " " << testing::PrintToString(parsed.Error);
        EXPECT_EQ(parsed.Options.Unattended, c.Unattended) << where;
        EXPECT_EQ(parsed.Options.Folder, c.Folder) << where;
        EXPECT_EQ(parsed.Options.Components, c.Components) << where;
        EXPECT_EQ(parsed.Options.LogFile, c.LogFile) << where;
    }
}

TEST(InstallerArgumentsTest, TheDefaultUnattendedSetIsTheProductAndTheRemoteAssistanceTool)
{
    EXPECT_EQ(TComponentChoice{}, (TComponentChoice{true, false, true}));
    EXPECT_EQ(ComponentListText(TComponentChoice{}), L"product,aa");
    EXPECT_EQ(ComponentListText(TComponentChoice{false, false, false}), L"(none)");
}

TEST(UninstallerArgumentsTest, SwitchesAndTheirErrors)
{
    const struct {
        std::vector<std::wstring> Arguments;
        bool Valid, Unattended, Purge;
    } cases[] = {
        {{}, true, false, false},
        {{L"/S"}, true, true, false},
        {{L"/s", L"/purge"}, true, true, true},
        {{L"/PURGE"}, false, false, true},  // without /S the box in the question decides
        {{L"/S", L"/KEEP"}, false, true, false},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseUninstallerArguments(c.Arguments);
        const std::string where = testing::PrintToString(c.Arguments);
        EXPECT_EQ(parsed.Error.empty(), c.Valid) << where;
        EXPECT_EQ(parsed.Options.Unattended, c.Unattended) << where;
        EXPECT_EQ(parsed.Options.Purge, c.Purge) << where;
    }
    const auto copy = ParseUninstallerArguments({L"/S", L"/PRODUCT=C:\\TVX\\Harvex\\", L"/HANDOFF=120,124"});
    EXPECT_TRUE(copy.Error.empty());
    EXPECT_EQ(copy.Options.ProductFolder, L"C:\\TVX\\Harvex\\");
    EXPECT_EQ(copy.Options.Handoff, L"120,124");
}

// The platform's rules for splitting a command line (CommandLineToArgvW), for one argument.
std::wstring SplitOne(const std::wstring& aQuoted)
{
    std::wstring out;
    bool inQuotes = false;
    for (size_t i = 0; i < aQuoted.size();) {
        size_t backslashes = 0;
        while (i < aQuoted.size() && aQuoted[i] == L'\\') ++backslashes, ++i;
        if (i < aQuoted.size() && aQuoted[i] == L'"') {
            out.append(backslashes / 2, L'\\');
            if (backslashes % 2 == 1) {
                out += L'"';
            } else {
                inQuotes = !inQuotes;
            }
            ++i;
            continue;
        }
        out.append(backslashes, L'\\');
        if (i < aQuoted.size()) out += aQuoted[i++];
    }
    EXPECT_FALSE(inQuotes) << testing::PrintToString(aQuoted);
    return out;
}

TEST(QuoteArgumentTest, ComesBackUnchangedThroughTheSplitting)
{
    for (const std::wstring argument : {L"", L"plain", L"/PRODUCT=C:\\TVX\\Harvex\\", L"C:\\Program Files\\TVX",
                                        L"say \"hi\"", L"ends in two\\\\", L"\\\\server\\share\\", L"a\\\"b"}) {
        const std::wstring quoted = QuoteArgument(argument);
        EXPECT_EQ(SplitOne(quoted), argument) << testing::PrintToString(quoted);
    }
    // The trailing backslash of a folder must not escape the closing quote.
    EXPECT_EQ(QuoteArgument(L"/PRODUCT=C:\\TVX\\Harvex\\"), L"\"/PRODUCT=C:\\TVX\\Harvex\\\\\"");
}

TEST(LogTextTest, OneLineAnIsoTimeAndNoPassword)
{
    EXPECT_EQ(IsoLocalTime(2026, 3, 4, 9, 5, 7, 42), L"2026-03-04T09:05:07.042");
    const std::wstring password = Product::PayloadPassword;
    const std::string line =
        LogLine(L"2026-03-04T09:05:07.042", L"Extractor: \"unrar.exe\" x -p" + password + L" -y\r\nsecond\tpart");
    EXPECT_EQ(line, "2026-03-04T09:05:07.042 Extractor: \"unrar.exe\" x -p*** -y  second part\r\n");
    EXPECT_EQ(MaskSecret(L"aXbXXc", L"X"), L"a***b******c");
    EXPECT_EQ(MaskSecret(L"abc", L""), L"abc");
    // Cyrillic goes out as UTF-8.
    EXPECT_EQ(LogLine(L"t", L"Харвекс"), "t \xD0\xA5\xD0\xB0\xD1\x80\xD0\xB2\xD0\xB5\xD0\xBA\xD1\x81\r\n");
}

}  // namespace
