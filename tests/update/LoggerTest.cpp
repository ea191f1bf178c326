// The update log: header, message lines, separator, kept encoding.
#include "Logger/Logger.h"
#include "ScratchFolder.h"
#include "ServerConfig.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {
using test_support::ScratchFolder;

using update_test::ReadFileBytes;
using update_test::WriteFileBytes;

// 96 characters: 43 underscores, the ten characters of " Log File " and 43 more; a new log holds
// it as its only line, ended by CRLF.
const std::string kHeader = std::string(43, '_') + " Log File " + std::string(43, '_');

// The date and time as the user's regional settings write them, in the ANSI code page.
std::string RegionalPattern()
{
    char date[100], time[100];
    // SYSTEMTIME fields in order: year, month, day of week, day, hour, minute, second,
    // milliseconds; the moment only serves to learn the shape of the user's short date and time.
    SYSTEMTIME sample{2019, 3, 2, 12, 10, 15, 2, 0};
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &sample, nullptr, date, 100);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &sample, nullptr, time, 100);
    // Numbers and words (day period, month names) of the sample may differ now;
    // separators and their order may not.
    std::string pattern;
    const std::string sampleText = std::string(date) + " " + time;
    // Each run of digits becomes [0-9]+ and each run of ASCII letters [A-Za-z]+, while other
    // characters stay literal, with regex metacharacters escaped. For example, "3/12/2019 10:15:02
    // AM" gives [0-9]+\/[0-9]+\/[0-9]+ [0-9]+:[0-9]+:[0-9]+ [A-Za-z]+.
    for (size_t i = 0; i < sampleText.size(); ++i) {
        const char c = sampleText[i];
        const bool digit = c >= '0' && c <= '9';
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        // A character of the same class as the one before extends the run, whose pattern was
        // already added at its first character.
        const bool continues = i > 0 && ((digit && sampleText[i - 1] >= '0' && sampleText[i - 1] <= '9') ||
                                         (letter && std::isalpha(static_cast<unsigned char>(sampleText[i - 1]))));
        if (continues) continue;
        if (digit) pattern += "[0-9]+";
        else if (letter) pattern += "[A-Za-z]+";
        else if (std::string(".^$|()[]{}*+?\\/").find(c) != std::string::npos) pattern += std::string("\\") + c;
        else pattern += c;
    }
    return pattern;
}

TEST(Logger, ANewFileHoldsTheHeaderAlone)
{
    ScratchFolder folder;
    // Constructing the logger on a missing file creates it holding the header line alone.
    TLogger log(folder.Path(), L"Updates.log");
    EXPECT_EQ(ReadFileBytes(folder.File(L"Updates.log")), kHeader + "\r\n");
    EXPECT_EQ(kHeader.size(), 96u);
}

TEST(Logger, TheFolderNamesTheSameFileWithOrWithoutItsBackslash)
{
    ScratchFolder folder;
    // Path() ends in a backslash; without it both loggers must still name one file.
    std::wstring withoutSeparator = folder.Path();
    withoutSeparator.pop_back();
    TLogger first(withoutSeparator, L"Updates.log");
    first.Info(L"one");
    TLogger second(folder.Path(), L"Updates.log");
    second.Info(L"two");
    EXPECT_EQ(first.LogFileName(), second.LogFileName());
    const std::string text = ReadFileBytes(folder.File(L"Updates.log"));
    EXPECT_EQ(text.find(kHeader), 0u);
    // Searching from offset 1 finds any header past the first, so the second logger must append to
    // the existing file rather than start it anew.
    EXPECT_EQ(text.find(kHeader, 1), std::string::npos);  // a second Create adds no header
    EXPECT_NE(text.find("Info: one\r\n"), std::string::npos);
    EXPECT_NE(text.find("Info: two\r\n"), std::string::npos);
}

TEST(Logger, MessageLinesCarryDateTimeThreeBlanksPrefixAndText)
{
    ScratchFolder folder;
    TLogger log(folder.Path(), L"Updates.log");
    log.Info(L"Starting check updates");
    log.Warn(L"File verinfo.ini not found on Server!");
    log.Error(L"Raise errors on checking updates");
    log.AddLine();
    const std::string stamp = RegionalPattern();
    // regex_match must cover the whole file, so no extra line may appear; each stamp is followed
    // by exactly three blanks, and AddLine adds 63 dashes.
    const std::regex expected(kHeader + "\r\n" +                                                     //
                              stamp + "   Info: Starting check updates\r\n" +                         //
                              stamp + "   Warning: File verinfo\\.ini not found on Server!\r\n" +     //
                              stamp + "   Error: Raise errors on checking updates\r\n" +              //
                              std::string(63, '-') + "\r\n");
    const std::string text = ReadFileBytes(folder.File(L"Updates.log"));
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(Logger, AFileKeepsItsEncodingAndItsLines)
{
    // Bytes of an existing log and the bytes expected after one AddLine: no header is added, and
    // the separator follows the file's own encoding.
    const struct {
        const char* name;
        std::string before;
        std::string after;  // after AddLine
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF\xD0\x9B\xD0\xBE\xD0\xB3\r\n",
         "\xEF\xBB\xBF\xD0\x9B\xD0\xBE\xD0\xB3\r\n" + std::string(63, '-') + "\r\n"},
        {"UTF-16 LE with mark", std::string("\xFF\xFE\x1B\x04\r\0\n\0", 8),
         std::string("\xFF\xFE\x1B\x04\r\0\n\0", 8) + [] {
             // 63 dashes as UTF-16 little-endian code units, each the ASCII byte followed by a
             // zero byte, then CR and LF the same way.
             std::string dashes;
             for (int i = 0; i < 63; ++i) dashes += std::string("-\0", 2);
             return dashes + std::string("\r\0\n\0", 4);
         }()},
        {"ANSI, lines ending in LF or CR and none at the end", "first\nsecond\rthird",
         "first\r\nsecond\r\nthird\r\n" + std::string(63, '-') + "\r\n"},
    };
    // In the ANSI case the text is rewritten: LF and lone CR become CRLF, and the unterminated
    // last line gets one before the separator.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteFileBytes(folder.File(L"Updates.log"), c.before);
        TLogger log(folder.Path(), L"Updates.log");
        log.AddLine();
        EXPECT_EQ(ReadFileBytes(folder.File(L"Updates.log")), c.after);
    }
}

TEST(Logger, ARemovedLogMakesTheNextLineFail)
{
    ScratchFolder folder;
    TLogger log(folder.Path(), L"Updates.log");
    // Once the file is deleted after construction, the next write does not recreate it; Info
    // throws std::runtime_error instead.
    DeleteFileW(folder.File(L"Updates.log").c_str());
    EXPECT_THROW(log.Info(L"lost"), std::runtime_error);
}

}  // namespace
