#include "DefaultFormatFixture.h"
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "Keltrix.Vcl.Utils/MathUtils.h"

#include <cmath>
#include <limits>

namespace {
struct RoundCase {
    const char* label;
    long double value;
    int32_t decimals;
    long double expected;
};

// The default format and the passed one both use the comma.
const RoundCase kTextRoundCases[] = {
    {"digit below five drops", 1.2345L, 2, 1.23L},
    {"digit five rounds up", 1.235L, 2, 1.24L},
    {"carry into the whole number", 2.999L, 2, 3.0L},
    {"incremented fraction keeps its leading zeros", 0.0049L, 3, 0.005L},
    {"no decimals, half rounds up", 7.5L, 0, 8.0L},
    {"half rounds up, not to even", 0.5L, 0, 1.0L},
    {"half of an even number rounds up", 2.5L, 0, 3.0L},
    {"shorter fraction stays", 1.5L, 3, 1.5L},
    {"whole number stays", 42.0L, 2, 42.0L},
    {"zero", 0.0L, 2, 0.0L},
    {"below 0.00001, exponent beyond decimals + 3", 0.000009L, 2, 0.0L},
    {"below 0.00001 rounds up at the fifth decimal", 0.000009L, 5, 0.00001L},
    {"below 0.00001 kept whole when decimals allow", 0.00000015L, 9, 0.00000015L},
    {"twelve decimals", 0.1234567890125L, 12, 0.123456789013L},
    {"negative rounds as its magnitude", -1.235L, 2, -1.24L},
    {"negative half away from zero", -7.5L, 0, -8.0L},
    {"negative decimals count as none", 1.5L, -1, 2.0L},
    {"decimals beyond 18 count as 18", 0.25L, 40, 0.25L},
};

// Values the text way cannot take apart: they go the arithmetic way.
const RoundCase kArithmeticRoundCases[] = {
    {"whole part beyond 32 bits", 3000000000.126L, 2, 3000000000.13L},
    // At this magnitude the added 1e-8 is below the precision: exact halves go to even.
    {"exact half beyond 32 bits goes down to even", 3000000000.125L, 2, 3000000000.12L},
    {"exact half beyond 32 bits goes up to even", 3000000000.375L, 2, 3000000000.38L},
    {"carry beyond 32 bits", 2147483647.5L, 0, 2147483648.0L},
    {"positive exponent, no room for decimals", 1.5e20L, 2, 1.5e20L},
    {"beyond 64 bits at this scale stays as it is", 1.0e30L, 0, 1.0e30L},
};
}

class RoundToNTest : public DefaultFormatTest {};

TEST_F(RoundToNTest, RoundsByTheDecimalText)
{
    UseDefault(L',');
    for (const RoundCase& c : kTextRoundCases)
        EXPECT_EQ(MathUtils::RoundToN(c.value, c.decimals, Format(L',', L' ')), c.expected) << c.label;
}

TEST_F(RoundToNTest, FallsBackToArithmeticWhenTheTextDoesNotFit)
{
    UseDefault(L',');
    for (const RoundCase& c : kArithmeticRoundCases)
        EXPECT_EQ(MathUtils::RoundToN(c.value, c.decimals, Format(L',', L' ')), c.expected) << c.label;
}

TEST_F(RoundToNTest, SeparatorsThatDifferFromTheDefaultRoundByArithmetic)
{
    UseDefault(L',');
    const RoundCase cases[] = {
        {"digit below five", 1.2345L, 2, 1.23L},
        {"digit five", 1.235L, 2, 1.24L},
        {"whole number", 3.0L, 2, 3.0L},
        {"kilobytes of a size", 1.5L, 2, 1.5L},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(MathUtils::RoundToN(c.value, c.decimals, Format(L'.', L',')), c.expected) << c.label;
}

TEST_F(RoundToNTest, NoNumberAndInfinitiesGiveZero)
{
    for (wchar_t separator : {L',', L'.'}) {
        UseDefault(L',');
        const TFormatSettings passed = Format(separator, L' ');
        EXPECT_EQ(MathUtils::RoundToN(std::numeric_limits<long double>::quiet_NaN(), 2, passed), 0.0L);
        EXPECT_EQ(MathUtils::RoundToN(std::numeric_limits<long double>::infinity(), 2, passed), 0.0L);
        EXPECT_EQ(MathUtils::RoundToN(-std::numeric_limits<long double>::infinity(), 0, passed), 0.0L);
    }
}

class StRoundToTest : public DefaultFormatTest {};

TEST_F(StRoundToTest, RoundsHalfUpInMagnitude)
{
    UseDefault(L',');
    const RoundCase cases[] = {
        {"exact half rounds up", 0.125L, 2, 0.13L},
        {"negative exact half rounds away from zero", -0.125L, 2, -0.13L},
        {"thousands grouped and removed again", 1234567.125L, 2, 1234567.13L},
        {"carry through the grouping", 999.999755859375L, 3, 1000.0L},
        {"no decimals", 2.5L, 0, 3.0L},
        {"below half", 999.9375L, 1, 999.9L},
        {"value below the kept places", 0.0004L, 3, 0.0L},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(MathUtils::StRoundTo(c.value, c.decimals, Format(L',', L' ')), c.expected) << c.label;
}

TEST_F(StRoundToTest, ATextTheDefaultFormatCannotReadRaises)
{
    UseDefault(L',');
    EXPECT_THROW(MathUtils::StRoundTo(0.125L, 2, Format(L'.', L' ')), EConvertError);
    EXPECT_NO_THROW(MathUtils::StRoundTo(3.0L, 0, Format(L'.', L' ')));  // no separator written
}

TEST_F(StRoundToTest, RoundToCDRoundsTwiceExceptForThreeDecimals)
{
    UseDefault(L',');
    const TFormatSettings comma = Format(L',', L' ');
    // 1.234996 is 1.23500 at five decimals, so the second rounding goes up.
    EXPECT_EQ(MathUtils::StRoundTo(1.234996L, 2, comma), 1.23L);
    EXPECT_EQ(MathUtils::RoundToCD(1.234996L, 2, comma), 1.24L);
    // With three decimals only one rounding: 1.2345 at five decimals would round up.
    EXPECT_EQ(MathUtils::RoundToCD(1.2344996L, 3, comma), 1.234L);
}

class DigitsCountTest : public DefaultFormatTest {};

TEST_F(DigitsCountTest, CountsAfterTheSeparatorOfThePassedFormat)
{
    UseDefault(L',');
    struct {
        const char* label;
        long double value;
        wchar_t separator;
        int32_t expected;
    } const cases[] = {
        {"five decimals", 3.14159L, L',', 5},
        {"whole number", 42.0L, L',', 0},
        {"separator not in the default text", 3.14159L, L'.', 0},
        {"exponent counted too", 0.00000015L, L',', 4},
        {"no number", std::numeric_limits<long double>::quiet_NaN(), L',', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathUtils::GetDigitsCountAfterDecimalSeparator(c.value, Format(c.separator, L' ')), c.expected)
            << c.label;
}
