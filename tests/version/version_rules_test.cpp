// Version texts, the digit test and the number conversions (portable).
#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Updater/Version.h"
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "Keltrix.Vcl.Utils/IntText.h"
#include "Keltrix.Vcl.Utils/MathUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct SplitCase {
    const wchar_t* text;
    int32_t platform, version, build;
};

TEST(VersionSeparator, SplitsByTheRulesOfPartsAndDots)
{
    const SplitCase cases[] = {
        {L"5.10.158", 5, 10, 158},
        {L"5.10", 5, 10, 0},
        {L"", 0, 0, 0},
        {L"5.10.158.7", 5, 10, 158},   // from the third dot on, everything is ignored
        {L"5.10.158.7.9", 5, 10, 158},
        {L"12.3.4", 12, 3, 4},         // each part is taken whole
        {L"05.1", 5, 1, 0},            // a manifest with Version 05 and Build 1
        {L"5.1a.3", 5, 1, 3},          // leading digits count
        {L"5.a.3", 5, 0, 3},           // no leading digits: 0
        {L"0.0", 0, 0, 0},             // a folder without a manifest
        {L".", 0, 0, 0},
        {L" 7.-2.+3", 7, -2, 3},       // leading blanks and signs are accepted
        {L"5.10a.", 5, 10, 0},
        {L"5.10.4294967454", 5, 10, 0},     // a part too large for 32 bits reads as no number, not as 158
        {L"2147483648.-2147483648.2147483647", 0, INT32_MIN, INT32_MAX},  // the edges of the range
    };
    for (const auto& c : cases) {
        int32_t platform = -1, version = -1, build = -1;
        UpdaterUtils::VersionSeparator(c.text, platform, version, build);
        EXPECT_EQ(platform, c.platform) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(version, c.version) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(build, c.build) << testing::PrintToString(std::wstring(c.text));
    }
}

struct CompareCase {
    const wchar_t* first;
    const wchar_t* second;
    TVersionEqualType withBuilds;     // aCheckFlag false
    TVersionEqualType withoutBuilds;  // aCheckFlag true
};

TEST(VersionEqualChecker, ComparesNumbersNotTexts)
{
    using enum TVersionEqualType;
    const CompareCase cases[] = {
        {L"5.10.158", L"5.10.159", vetLess, vetEqual},
        {L"5.10.159", L"5.10.158", vetMore, vetEqual},
        {L"6.1.1", L"5.99.99", vetMore, vetMore},
        {L"5.9.300", L"5.10.1", vetLess, vetLess},  // 9 < 10 although "9" > "1" as text
        {L"5.10.158", L"5.10.158", vetEqual, vetEqual},
        {L"4.99.999", L"5.0.0", vetLess, vetLess},
        {L"5.10", L"5.10.0", vetEqual, vetEqual},
        {L"", L"0.0.0", vetEqual, vetEqual},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdaterUtils::VersionEqualChecker(c.first, c.second, false), c.withBuilds)
            << testing::PrintToString(std::wstring(c.first)) << " vs " << testing::PrintToString(std::wstring(c.second));
        EXPECT_EQ(UpdaterUtils::VersionEqualChecker(c.first, c.second, true), c.withoutBuilds)
            << testing::PrintToString(std::wstring(c.first)) << " vs " << testing::PrintToString(std::wstring(c.second));
    }
}

TEST(GetUpdateTypeFromVersions, LooksOnlyAtTheVersionNumbers)
{
    using enum TUpdateType;
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        TUpdateType expected;
    } cases[] = {
        {L"5.10.158", L"6.10.1", utBuild},  // platforms and builds are not consulted
        {L"5.10.1", L"5.11.0", utVersion},
        {L"5.11.0", L"5.10.9", utNone},
        {L"5.9.0", L"5.10.0", utVersion},
        {L"0.0", L"5.10.158", utVersion},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdaterUtils::GetUpdateTypeFromVersions(c.first, c.second), c.expected)
            << testing::PrintToString(std::wstring(c.first)) << " vs " << testing::PrintToString(std::wstring(c.second));
}

TEST(IsNumber, AcceptsOnlyNumberCharacters)
{
    const struct {
        std::wstring text;
        bool expected;
    } cases[] = {
        {L"", false},
        {L"007", true},
        {L"-1", false},
        {L" 1", false},
        {L"1 ", false},
        {L"1.5", false},
        {L"+1", false},
        {L"10a", false},
        {L"\u0663\u0664", true},   // Arabic-Indic digits (decimal digit)
        {L"\u2163", true},         // Roman numeral four (letter number)
        {L"\u00B2\u00BD", true},   // superscript two, one half (other numbers)
        {L"\uFF11\uFF12", true},   // fullwidth digits
        {L"1\u00A0", false},       // no-break space
        {L"\u0416", false},        // a Cyrillic letter
        {L"\U0001D7CE", true},     // mathematical bold digit zero, outside the basic plane
        {L"\U0001F600", false},    // an emoji, outside the basic plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathUtils::IsNumber(c.text), c.expected) << testing::PrintToString(c.text);
}

TEST(GetCorrectVersionData, GivesTheNumberOrZero)
{
    const struct {
        std::wstring text;
        int32_t expected;
    } cases[] = {
        {L"158", 158}, {L"007", 7}, {L"", 0}, {L"10a", 0}, {L"-1", 0}, {L" 5", 0}, {L"2147483647", 2147483647},
    };
    TVersion record;
    for (const auto& c : cases) {
        int32_t value = -99;
        UpdaterUtils::GetCorrectVersionData(c.text, value);
        EXPECT_EQ(value, c.expected) << testing::PrintToString(c.text);
        value = -99;
        record.GetCorrectVersionData(c.text, value);
        EXPECT_EQ(value, c.expected) << testing::PrintToString(c.text);
    }
}

TEST(GetCorrectVersionData, RaisesForDigitsThatAreNoIntegerNumber)
{
    // These pass the digit test but cannot be converted: the caller hears of it.
    for (const std::wstring text : {L"12345678901", L"2147483648", L"\u0663", L"\u00BD"}) {
        int32_t value = 0;
        EXPECT_THROW(UpdaterUtils::GetCorrectVersionData(text, value), EConvertError) << testing::PrintToString(text);
    }
}

TEST(DecimalToInt, IsStrict)
{
    const struct {
        std::wstring text;
        std::optional<int32_t> expected;
    } cases[] = {
        {L"0", 0}, {L"2", 2}, {L" 2", 2}, {L"-1", -1}, {L"+7", 7}, {L"-2147483648", INT32_MIN},
        {L"2147483647", INT32_MAX}, {L"", std::nullopt}, {L"-", std::nullopt}, {L"2 ", std::nullopt},
        {L"1a", std::nullopt}, {L"abc", std::nullopt}, {L"0x10", std::nullopt}, {L"2147483648", std::nullopt},
        {L"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryDecimalToInt(c.text), c.expected) << testing::PrintToString(c.text);
        if (!c.expected) {
            EXPECT_THROW(DecimalToInt(c.text), EConvertError);
        }
    }
}

TEST(TryIniIntegerToInt, ReadsDecimalAndHexadecimal)
{
    const struct {
        std::wstring text;
        std::optional<int32_t> expected;
    } cases[] = {
        {L"0x0", 0}, {L"0x1F", 31}, {L"0X1f", 31}, {L"0xFFFFFFFF", -1}, {L"0x", std::nullopt},
        {L"0x1G", std::nullopt}, {L"0x100000000", std::nullopt}, {L"12", 12}, {L"-1", -1}, {L"yes", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TryIniIntegerToInt(c.text), c.expected) << testing::PrintToString(c.text);
}

TEST(TVersion, StartsEmptyAndDiffersFromEveryOfferedVersionButZero)
{
    TVersion record;
    EXPECT_EQ(record.CurrentPlatform(), 0);
    EXPECT_EQ(record.LastWorkedBuild(), 0);
    EXPECT_TRUE(record.FullVersion().empty());
    EXPECT_TRUE(record.InstallPath().empty());
    EXPECT_FALSE(record.DiffVersion());  // 0.0.0 against 0.0.0
    EXPECT_EQ(record.FullActualVersion(), L"0.0.0");

    record.SetActualPlatform(5);
    record.SetActualVersion(10);
    record.SetActualBuild(158);
    EXPECT_TRUE(record.DiffVersion());
    EXPECT_EQ(record.FullActualVersion(), L"5.10.158");
}

TEST(TVersion, DiffVersionLooksAtEachOfTheThreeNumbers)
{
    for (int changed = 0; changed < 4; ++changed) {
        TVersion record;
        record.SetCurrentPlatform(5);
        record.SetCurrentVersion(10);
        record.SetCurrentBuild(158);
        record.SetActualPlatform(changed == 0 ? 6 : 5);
        record.SetActualVersion(changed == 1 ? 11 : 10);
        record.SetActualBuild(changed == 2 ? 159 : 158);
        EXPECT_EQ(record.DiffVersion(), changed != 3) << "changed number " << changed;
        // The offered text is rebuilt from the numbers, not taken from FullVersion.
        record.SetFullVersion(L"stale");
        EXPECT_EQ(record.FullActualVersion(), UpdaterUtils::FullVersionText(record.ActualPlatform(),
                                                                            record.ActualVersion(),
                                                                            record.ActualBuild()));
    }
}

}  // namespace
