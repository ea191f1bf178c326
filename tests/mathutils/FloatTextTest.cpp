#include "DefaultFormatFixture.h"
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "Keltrix.Vcl.Utils/FloatText.h"

#include <limits>

TEST(FloatTextTest, GeneralFormWithFifteenDigits)
{
    struct {
        long double value;
        const wchar_t* expected;
    } const cases[] = {
        {0.0L, L"0"},
        {1.5L, L"1,5"},
        {-2.25L, L"-2,25"},
        {0.1L, L"0,1"},
        {1.0L / 3.0L, L"0,333333333333333"},
        {2.0L / 3.0L, L"0,666666666666667"},
        {123456789.123456789L, L"123456789,123457"},
        {999999999999999.0L, L"999999999999999"},
        {1e15L, L"1E15"},
        {1.5e20L, L"1,5E20"},
        {0.00001L, L"0,00001"},
        {0.000009999999999999999L, L"0,00001"},  // 15 digits round it up to 0.00001: fixed
        {0.00000015L, L"1,5E-7"},
        {-1.5e-7L, L"-1,5E-7"},
        {1000.0L, L"1000"},
        {std::numeric_limits<long double>::quiet_NaN(), L"NAN"},
        {std::numeric_limits<long double>::infinity(), L"INF"},
        {-std::numeric_limits<long double>::infinity(), L"-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value, Format(L',', L' ')), c.expected);
}

TEST(FloatTextTest, GroupedFixedRoundsTheTwentyDigitExpansionHalfUp)
{
    struct {
        long double value;
        int decimals;
        const wchar_t* expected;
    } const cases[] = {
        {1234567.125L, 2, L"1 234 567,13"},
        {-1234.5L, 0, L"-1 235"},
        {0.0L, 2, L"0,00"},
        {0.004L, 2, L"0,00"},
        {-0.004L, 2, L"0,00"},
        {999.9999L, 2, L"1 000,00"},
        {1.5L, 25, L"1,500000000000000000"},  // at most 18 decimals
        {12.0L, -3, L"12"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToGroupedFixed(c.value, c.decimals, Format(L',', L' ')), c.expected);
}

TEST(FloatTextTest, ReadsNumbersInTheGivenFormat)
{
    struct {
        const wchar_t* text;
        long double expected;
    } const numbers[] = {
        {L"1,5", 1.5L}, {L"  -2,25 ", -2.25L}, {L"8,", 8.0L}, {L",5", 0.5L}, {L"+7", 7.0L},
        {L"1,5E3", 1500.0L}, {L"1,5e-3", 0.0015L}, {L"0,00000015", 0.00000015L}, {L"1,23", 1.23L},
    };
    for (const auto& c : numbers) {
        const auto value = TryTextToFloat(c.text, Format(L',', L' '));
        ASSERT_TRUE(value.has_value()) << "text: " << static_cast<int>(c.text[0]);
        EXPECT_EQ(*value, c.expected);
    }
    const wchar_t* const notNumbers[] = {L"", L" ", L"1.5", L"1,5E", L"E5", L",", L"-", L"1,5,0", L"1 000", L"1e99999", L"0x10"};
    for (const wchar_t* text : notNumbers) EXPECT_FALSE(TryTextToFloat(text, Format(L',', L' ')).has_value());
    EXPECT_THROW(TextToFloat(L"1.5", Format(L',', L' ')), EConvertError);
}
