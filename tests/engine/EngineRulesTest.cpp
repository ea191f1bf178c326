// The engine's text rules, natively and under Wine: the extractor's command
// line, which process-list entries name a program, and letter case of names.
#include "engine/ExtractorCommand.h"
#include "engine/ProcessList.h"
#include "engine/ProductFacts.h"
#include "engine/TextCase.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtractorCommandTest, TwoBlanksFollowTheLastSwitchAndNothingTrails)
{
    const std::wstring line = ProgramCommandLine(
        L"D:\\TVX\\Harvex\\tmp\\unrar.exe",
        ExtractorParameters(L"D:\\TVX\\Harvex\\tmp\\Harvex.rar", L"*.*", L"D:\\TVX\\Harvex\\tmp\\Harvex"));
    EXPECT_EQ(line, std::wstring(L"\"D:\\TVX\\Harvex\\tmp\\unrar.exe\" x -o+ -p") + Product::PayloadPassword +
                        L" -r -ri15 -s -y  \"D:\\TVX\\Harvex\\tmp\\Harvex.rar\" \"*.*\" \"D:\\TVX\\Harvex\\tmp\\Harvex\"");
    // A destination with its trailing backslash keeps it before the closing quote.
    EXPECT_TRUE(ExtractorParameters(L"a.rar", L"*.*", L"C:\\x\\EImzo\\").ends_with(L"\"*.*\" \"C:\\x\\EImzo\\\""));
}

TEST(ProcessEntryTest, FileNamePartMustEqualTheNameInAnyCaseOfAToZ)
{
    struct Case {
        const wchar_t* entry;
        const wchar_t* name;
        bool fullPath;
        bool matches;
    } cases[] = {
        {L"C:\\Program Files\\TVX\\Harvex\\HARVEX.EXE", L"Harvex.exe", false, true},
        {L"HARVEX.EXE", L"Harvex.exe", false, true},                   // a bare name from a snapshot
        {L"D:Harvex.exe", L"Harvex.exe", false, true},                  // after a colon
        {L"C:\\TVX\\Harvex.exe.bak", L"Harvex.exe", false, false},
        {L"C:\\TVX\\MyHarvex.exe", L"Harvex.exe", false, false},
        {L"C:\\TVX\\Harvex.exe", L"Harvex.exe", true, false},           // the whole entry is compared
        {L"C:\\TVX\\Harvex.exe", L"c:\\tvx\\HARVEX.exe", true, true},
        {L"C:\\ПРОГРАММЫ\\Harvex.exe", L"c:\\программы\\Harvex.exe", true, false},  // only A-Z fold
        {L"", L"Harvex.exe", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessEntryMatches(c.entry, c.name, c.fullPath), c.matches)
            << testing::PrintToString(std::wstring(c.entry)) << " / " << testing::PrintToString(std::wstring(c.name));
}

TEST(TextCaseTest, LettersOfCodePage1251FoldToOneCase)
{
    EXPECT_TRUE(EqualIgnoringCase(L"ҐРУНТ Ёлка Їжак Harvex", L"ґрунт ёЛКА їЖАК hARVEX"));
    EXPECT_FALSE(EqualIgnoringCase(L"Ґ", L"Г"));
    EXPECT_FALSE(EqualIgnoringCase(L"Harvex", L"Harvex "));
}

}  // namespace
