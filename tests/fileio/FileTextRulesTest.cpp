// The portable rules under the file utilities: folder texts, size texts, the
// 7-Zip parameters and the information block's scrambling.
#include "Keltrix.Vcl.Utils/ArchiveInfoBlock.h"
#include "Keltrix.Vcl.Utils/FolderText.h"
#include "Keltrix.Vcl.Utils/FormatSettings.h"
#include "Keltrix.Vcl.Utils/SevenZipParameters.h"
#include "Keltrix.Vcl.Utils/SizeText.h"

#include <gtest/gtest.h>

TEST(FolderTextTest, AddSlashAndGoUp)
{
    struct {
        const wchar_t* path;
        const wchar_t* withSlash;
        const wchar_t* parent;
    } const cases[] = {
        {L"C:\\A", L"C:\\A\\", L"C:\\"},
        {L"C:\\A\\", L"C:\\A\\", L"C:\\"},
        {L"C:\\A\\B", L"C:\\A\\B\\", L"C:\\A\\"},
        {L"C:\\A\\B\\", L"C:\\A\\B\\", L"C:\\A\\"},
        {L"C:\\", L"C:\\", L"C:\\"},
        {L"C:", L"C:\\", L"C:\\"},
        {L"", L"\\", L"\\"},
        {L"\\\\server\\share\\dir\\", L"\\\\server\\share\\dir\\", L"\\\\server\\share\\"},
        {L"Harvex", L"Harvex\\", L"Harvex"},  // no parent to name: unchanged
        {L"Harvex\\", L"Harvex\\", L"Harvex\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddSlash(c.path), c.withSlash);
        EXPECT_EQ(GoUp(c.path), c.parent) << "path: " << testing::PrintToString(std::wstring(c.path));
    }
    EXPECT_EQ(FolderOf(L"C:\\A\\b.txt"), L"C:\\A\\");
    EXPECT_EQ(FolderOf(L"b.txt"), L"");
    EXPECT_EQ(NameOf(L"C:\\A\\b.txt"), L"b.txt");
    EXPECT_TRUE(HasWildcard(L"*.*"));
    EXPECT_TRUE(HasWildcard(L"CHANGE.TX?"));
    EXPECT_FALSE(HasWildcard(L"CHANGE.TXT"));
}

TEST(SizeTextTest, BytesKilobytesAndMegabytes)
{
    const TFormatSettings saved = DefaultFormatSettings();
    DefaultFormatSettings() = TFormatSettings{L',', L' '};
    const TFormatSettings comma{L',', L' '}, point{L'.', L','};
    struct {
        int64_t bytes;
        const wchar_t* withComma;
        const wchar_t* withPoint;
    } const cases[] = {
        {0, L"0 байт", L"0 байт"},
        {1023, L"1023 байт", L"1023 байт"},
        {1024, L"1 Кб", L"1 Кб"},
        {1536, L"1,5 Кб", L"1.5 Кб"},
        {1234567, L"1,18 Мб", L"1.18 Мб"},            // 1.1773...
        {1048575, L"1024 Кб", L"1024 Кб"},            // 1023.999 rounds to 1024, still kilobytes
        {1048576, L"1 Мб", L"1 Мб"},
        {5497558138880LL, L"5242880 Мб", L"5242880 Мб"},  // 5 TiB: no larger unit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeText(c.bytes, comma, comma), c.withComma) << c.bytes;
        // Rounding with a format other than the default goes the arithmetic way; same result.
        EXPECT_EQ(SizeText(c.bytes, point, point), c.withPoint) << c.bytes;
    }
    DefaultFormatSettings() = saved;
}

TEST(SevenZipParametersTest, ParametersInTheProgramsOrder)
{
    EXPECT_EQ(SevenZipParameters(L"C:\\Upd\\CHANGE.TXT.rar", L"CHANGE.TXT", L"C:\\Upd\\", L"pw"),
              L"x -ppw -r -y \"C:\\Upd\\CHANGE.TXT.rar\" -o\"C:\\Upd\\\" \"CHANGE.TXT\"");
}

TEST(ArchiveInfoBlockTest, SubtractsTheKeyByteWiseAndRepeatsIt)
{
    EXPECT_EQ(DecodeArchiveInfoBlock(std::string("\x05\x00\xff\x10\x02", 5), "\x03\x01"),
              std::string("\x02\xff\xfc\x0f\xff", 5));
    EXPECT_EQ(DecodeArchiveInfoBlock("", "key"), "");
    EXPECT_EQ(DecodeArchiveInfoBlock("abc", ""), "abc");
}
