// The engine's text rules, natively and under Wine: the extractor's command
// line, which process-list entries name a program, and letter case of names.
#include "engine/ExtractorCommand.h"
#include "engine/InstallJournal.h"
#include "engine/PathSafety.h"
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

TEST(PathSafetyTest, PathsThatLeaveTheirFolderAreRefused)
{
    struct Case {
        const wchar_t* path;
        bool safe;
    } cases[] = {
        {L"", true},                                  // the install folder itself
        {L"Harvex\\Help\\", true},
        {L"harvex\\WordDoc\\Shablons\\", true},
        {L"Readme1.txt", true},
        {L"v1..2.txt", true},                         // dots inside a name are no step up
        {L"CONFIG.SYS", true},                        // begins like a device, is none
        {L"Help\\.\\Help.htm", true},
        {L"..\\Outside\\", false},
        {L"Harvex\\..\\..\\Outside\\", false},
        {L"Harvex/../../x", false},                   // the platform takes "/" as a separator too
        {L"Harvex\\... \\x", false},                 // trailing dots and blanks are dropped: ".."
        {L"\\Windows\\", false},
        {L"/etc/", false},
        {L"C:\\Windows\\", false},
        {L"D:Harvex.exe", false},                     // relative to drive D's current folder
        {L"\\\\server\\share\\", false},
        {L"Harvex.exe:stream", false},
        {L"CON", false},
        {L"con.txt", false},
        {L"Data\\LPT1\\", false},
        {L"AUX .ini", false},
        {L"Nul", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!UnsafePathReason(c.path).has_value(), c.safe) << testing::PrintToString(std::wstring(c.path));
}

TEST(InstallJournalTest, RecordsReadBackInOrderAndACutOffLastLineIsLeftOut)
{
    const std::vector<TJournalRecord> records = {
        {TJournalAction::jaFolderMade, L"D:\\TVX\\Data\\NSIData", L""},
        {TJournalAction::jaMovedAside, L"D:\\TVX\\Harvex\\Харвекс 1.ini", L"D:\\TVX\\Harvex\\tmp\\Backup\\1"},
        {TJournalAction::jaCreated, L"D:\\TVX\\Harvex\\Харвекс 1.ini", L""},
    };
    std::wstring text;
    for (const TJournalRecord& record : records) text += FormatJournalRecord(record);
    EXPECT_EQ(ParseJournal(text), records);
    // Cut anywhere in the last line: that record is left out, the others stay.
    const size_t lastLine = text.size() - FormatJournalRecord(records.back()).size();
    for (size_t cut = lastLine; cut < text.size(); ++cut)
        EXPECT_EQ(ParseJournal(text.substr(0, cut)), std::vector<TJournalRecord>(records.begin(), records.end() - 1))
            << cut;
    // Lines that are no records are passed over.
    EXPECT_EQ(ParseJournal(L"garbage\nM|only one field\nX|D:\\a\n\n" + text), records);
}

}  // namespace

#include "engine/ExtractionTally.h"

namespace {

// What an outside extractor has written, seen only through its folder, look after look.
TEST(ExtractionTally, CountsNewAndChangedFilesOnceAtTheirLargestSize)
{
    TExtractionTally tally({{L"Harvex.exe", 400, 7}, {L"Data\\kept.abs", 50, 3}});
    struct Look {
        std::vector<TSeenFile> files;
        uint64_t expected;
        const char* what;
    } looks[] = {
        {{{L"Harvex.exe", 400, 7}, {L"Data\\kept.abs", 50, 3}}, 0, "what was there before does not count"},
        {{{L"Harvex.exe", 400, 7}, {L"HARVEX.EXE.rar-partial", 100, 9}, {L"Data\\kept.abs", 50, 3}}, 100,
         "a temporary file counts for its final name"},
        {{{L"Harvex.exe", 400, 12}, {L"Data\\kept.abs", 50, 3}, {L"Data\\new.db", 30, 12}}, 430,
         "renamed over the old copy: its full size, once"},
        {{{L"harvex.exe", 400, 12}, {L"Data\\kept.abs", 50, 3}, {L"Data\\new.db", 30, 12}}, 430,
         "letter case makes no other file"},
        {{{L"Harvex.exe", 0, 13}, {L"Data\\kept.abs", 50, 3}, {L"Data\\new.db", 30, 12}}, 430,
         "an overwrite that starts again from empty does not take the tally back"},
        {{{L"Harvex.exe", 400, 14}, {L"Data\\kept.abs", 0, 15}, {L"Data\\new.db", 30, 12}}, 430,
         "an overwritten old file counts from its new size"},
        {{{L"Harvex.exe", 400, 14}, {L"Data\\kept.abs", 80, 16}, {L"Data\\new.db", 30, 12}}, 510, "and grows"},
    };
    for (const Look& look : looks) EXPECT_EQ(tally.Observe(look.files), look.expected) << look.what;
}

TEST(ExtractionTally, GaugeStepsStayWithinTheScale)
{
    EXPECT_EQ(GaugeSteps(0, 1000, 1000), 0);
    EXPECT_EQ(GaugeSteps(500, 1000, 1000), 500);
    EXPECT_EQ(GaugeSteps(3000, 1000, 1000), 1000) << "more than expected: full, no further";
    EXPECT_EQ(GaugeSteps(5, 0, 1000), 0) << "no total known";
    EXPECT_EQ(GaugeSteps(uint64_t(6) << 40, uint64_t(8) << 40, 1000), 750) << "sizes beyond 32 bits";
}

}  // namespace
