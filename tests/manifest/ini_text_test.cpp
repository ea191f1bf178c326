// The project's own INI reader for the manifest (portable).
#include "IniRuleCases.h"
#include "engine/IniText.h"

#include <gtest/gtest.h>

namespace {

TEST(IniText, FollowsThePrivateProfileRules)
{
    for (const auto& c : test_support::kIniRuleCases) {
        const auto value = TIniText::Parse(c.file).Value(c.section, c.key);
        EXPECT_EQ(value && !value->empty() ? *value : L"DEF", c.expected) << c.label;
    }
}

TEST(IniText, CutsValuesAt2047Characters)
{
    const TIniText ini = TIniText::Parse("[V]\r\nK=" + std::string(3000, 'x') + "\r\nL=" + std::string(2047, 'y'));
    EXPECT_EQ(ini.Value(L"V", L"K"), std::wstring(2047, L'x'));
    EXPECT_EQ(ini.Value(L"V", L"L"), std::wstring(2047, L'y'));
}

TEST(IniText, ReadsCodePage1251AndMatchesCyrillicNamesWithoutCase)
{
    // Section "Файл" and value "Справка" in code page 1251.
    const TIniText ini = TIniText::Parse("[\xD4\xE0\xE9\xEB]\r\nFName=\xD1\xEF\xF0\xE0\xE2\xEA\xE0\r\n");
    EXPECT_EQ(ini.Value(L"ФАЙЛ", L"fname"), L"Справка");
    EXPECT_EQ(TIniText::Parse("\xEF\xBB\xBF[S]\r\nK=\xD0\xB6\r\n").Value(L"S", L"K"), L"ж");  // UTF-8 with BOM
}

TEST(IniText, MissingFileAndKeysBeforeAnySectionGiveNothing)
{
    EXPECT_FALSE(TIniText::Load(L"no-such-folder/verinfo.ini").Value(L"VersionData", L"Version"));
    EXPECT_FALSE(TIniText::Parse("K=1\r\n[S]\r\n").Value(L"S", L"K"));
}
}  // namespace
