// The file list's lines and code page (portable).
#include "engine/FileList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Names = std::vector<std::wstring>;

TEST(ParseFileList, SplitsLinesAndDecodesCodePage1251)
{
    const struct {
        const char* label;
        std::string bytes;
        Names expected;
    } cases[] = {
        {"CR LF, last line too", "GrDef.ini\r\nWorkData1.abs\r\n", {L"GrDef.ini", L"WorkData1.abs"}},
        {"LF only", "a.txt\nb.txt\n", {L"a.txt", L"b.txt"}},
        {"CR only", "a.txt\rb.txt\r", {L"a.txt", L"b.txt"}},
        {"last line unterminated", "a.txt\r\nb.txt", {L"a.txt", L"b.txt"}},
        {"empty lines name nothing", "a.txt\r\n\r\n\nb.txt\r\n", {L"a.txt", L"b.txt"}},
        {"empty file", "", {}},
        {"Cyrillic in 1251", "\xD1\xEF\xF0\xE0\xE2\xEA\xE0.chm\r\n\xB8\xA8.txt\r\n", {L"Справка.chm", L"ёЁ.txt"}},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF\xD0\xA1\xD0\xBF.txt\r\n", {L"Сп.txt"}},
        {"blanks are part of the name", " a b.txt \r\n", {L" a b.txt "}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseFileList(c.bytes), c.expected) << c.label;
}

TEST(ReadFileList, MissingFileGivesNoNames)
{
    EXPECT_TRUE(ReadFileList(L"no-such-folder/resinfo.ini").empty());
}
}  // namespace
