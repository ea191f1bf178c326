// Lines and byte-order marks of text files, natively.
#include "Keltrix.Vcl.Utils/TextLines.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitLines, EndsLinesAtEveryKindOfBreak)
{
    struct Case {
        std::wstring text;
        std::vector<std::wstring> lines;
    };
    const std::vector<Case> cases = {
        {L"", {}},
        {L"A", {L"A"}},
        {L"A\r\n", {L"A"}},
        {L"A\r\n\r\n", {L"A", L""}},
        {L"\r\n", {L""}},
        {L"A\nB\rC\r\nD", {L"A", L"B", L"C", L"D"}},
        {L"A\n\rB", {L"A", L"", L"B"}},
        {L"A\r", {L"A"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
        EXPECT_EQ(SplitLines(JoinLines(c.lines)), c.lines);
    }
}

TEST(DetectTextEncoding, ReadsTheByteOrderMark)
{
    struct Case {
        std::string bytes;
        TTextEncoding encoding;
        size_t markLength;
    };
    const std::vector<Case> cases = {
        {"", TTextEncoding::teAnsi, 0},
        {"abc", TTextEncoding::teAnsi, 0},
        {"\xEF\xBB", TTextEncoding::teAnsi, 0},
        {"\xEF\xBB\xBF" "a", TTextEncoding::teUtf8, 3},
        {"\xFF\xFE" "a\0", TTextEncoding::teUtf16LE, 2},
        {"\xFE\xFF", TTextEncoding::teUtf16BE, 2},
    };
    for (const auto& c : cases) {
        size_t markLength = 99;
        EXPECT_EQ(DetectTextEncoding(c.bytes, markLength), c.encoding) << testing::PrintToString(c.bytes);
        EXPECT_EQ(markLength, c.markLength);
    }
}

TEST(UnicodeText, RoundTripsThroughEachEncoding)
{
    const std::wstring text = L"Привет, \U0001F600 A\r\n";
    for (const TTextEncoding encoding : {TTextEncoding::teUtf8, TTextEncoding::teUtf16LE, TTextEncoding::teUtf16BE})
        EXPECT_EQ(DecodeUnicodeText(EncodeUnicodeText(text, encoding), encoding), text);
    EXPECT_EQ(EncodeUnicodeText(L"\u0416", TTextEncoding::teUtf16BE), std::string("\x04\x16"));
    EXPECT_EQ(EncodeUnicodeText(L"\u0416", TTextEncoding::teUtf16LE), std::string("\x16\x04"));
    // An odd last byte is not half a character.
    EXPECT_EQ(DecodeUnicodeText(std::string("\x16\x04\x41", 3), TTextEncoding::teUtf16LE), L"\u0416");
}

}  // namespace
