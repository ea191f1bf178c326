// The three keyless encodings: fixed forms, the errors of the two number
// readers, and that each pair reverses the other.
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "Keltrix.Vcl.Utils/SecurityUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TextCase {
    const char* name;
    std::wstring input;
    std::wstring expected;
};

// The decimal byte list of an ASCII text, as the byte-list form writes it.
std::wstring ByteList(const std::string& aBytes)
{
    std::wstring out;
    for (const unsigned char b : aBytes) {
        if (!out.empty()) out += L'-';
        out += std::to_wstring(b);
    }
    return out;
}

const std::wstring kSmiley = L"\U0001F600";  // a pair of UTF-16 units: D83D DE00

// ---- decimal triplets ----

TEST(SimpleStringCrypting, WritesEachCodeUnitWithAtLeastThreeDigits)
{
    const std::vector<TextCase> cases = {
        {"empty", L"", L""},
        {"letters", L"abc", L"097098099"},
        {"one digit value", std::wstring(1, L'\x07'), L"007"},
        {"nul", std::wstring(1, L'\0'), L"000"},
        {"line break", L"a\r\nb", L"097013010098"},
        {"latin-1", L"\u00FC", L"252"},
        {"cyrillic takes four digits", L"\u0416a", L"1046097"},
        {"pair above U+FFFF as two units", kSmiley, L"5535756832"},
    };
    for (const auto& c : cases) EXPECT_EQ(SecurityUtils::SimpleStringCrypting(c.input), c.expected) << c.name;
}

TEST(SimpleStringDecrypting, ReadsGroupsOfThree)
{
    struct Case {
        const char* name;
        std::wstring input;
        bool flag;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"letters", L"097098099", false, L"abc"},
        {"flag skips the first character", L"X097098099", true, L"abc"},
        {"flag skips a digit too", L"1097", true, L"a"},
        {"empty", L"", false, L""},
        {"empty with flag", L"", true, L""},
        {"last group of two dropped", L"09709", false, L"a"},
        {"last group of one dropped", L"0970", false, L"a"},
        {"only a short group", L"12", false, L""},
        {"nul", L"000", false, std::wstring(1, L'\0')},
        {"negative keeps the low 16 bits", L"-01", false, std::wstring(1, static_cast<wchar_t>(0xFFFF))},
        // The four digits of a Cyrillic letter shift every later group.
        {"four-digit unit misread", L"1046097", false, L"h\u0261"},
    };
    for (const auto& c : cases) EXPECT_EQ(SecurityUtils::SimpleStringDecrypting(c.input, c.flag), c.expected) << c.name;
}

TEST(SimpleStringDecrypting, GroupThatIsNoNumberRaisesConversionError)
{
    const std::vector<std::wstring> inputs = {L"09a", L"097 x9", L"abc", L"097+-1", L"0,1"};
    for (const auto& input : inputs)
        EXPECT_THROW(SecurityUtils::SimpleStringDecrypting(input, false), EConvertError) << testing::PrintToString(input);
}

TEST(SimpleStringDecrypting, ReversesCryptingForUnitsBelow1000)
{
    std::wstring allBelow1000;
    for (wchar_t c = 0; c < 1000; ++c) allBelow1000 += c;
    const std::vector<std::wstring> texts = {L"", L"a", L"proxy-user", L"P@ss w0rd!\r\n\t\u00E9\u00FF", allBelow1000};
    for (const auto& t : texts) {
        EXPECT_EQ(SecurityUtils::SimpleStringDecrypting(SecurityUtils::SimpleStringCrypting(t), false), t);
        EXPECT_EQ(SecurityUtils::SimpleStringDecrypting(L"#" + SecurityUtils::SimpleStringCrypting(t), true), t);
    }
}

// ---- UTF-7 byte lists ----

TEST(CryptByteString, WritesTheUtf7BytesAsDecimalList)
{
    const std::vector<TextCase> cases = {
        {"empty", L"", L""},
        {"letters", L"abc", L"97-98-99"},
        {"plus", L"a+b", ByteList("a+-b")},
        {"directly written punctuation and blanks", L"'(),-./:? \t\r\n", ByteList("'(),-./:? \t\r\n")},
        {"other ASCII is shifted", L"Hi Mom -\u263A-!", ByteList("Hi Mom -+Jjo--+ACE-")},
        {"run of units", L"\u65E5\u672C\u8A9E", ByteList("+ZeVnLIqe-")},
        {"run between direct letters", L"A\u2262\u0391.", ByteList("A+ImIDkQ-.")},
        {"pair above U+FFFF", kSmiley, ByteList("+2D3eAA-")},
    };
    for (const auto& c : cases) EXPECT_EQ(SecurityUtils::CryptByteString(c.input), c.expected) << c.name;
}

TEST(DecryptStringByte, ReadsBytesAndDecodesUtf7)
{
    const std::vector<TextCase> cases = {
        {"letters", L"97-98-99", L"abc"},
        {"low 8 bits", L"256", std::wstring(1, L'\0')},
        {"low 8 bits of a larger value", L"353", L"a"},
        {"plus minus", ByteList("+-"), L"+"},
        {"run closed by a direct character", ByteList("A+ImIDkQ."), L"A\u2262\u0391."},
        {"run open at the end", ByteList("+ZeVnLIqe"), L"\u65E5\u672C\u8A9E"},
        {"minus after a run is absorbed", ByteList("+AGE--"), L"a-"},
        {"pair above U+FFFF", ByteList("+2D3eAA-"), kSmiley},
        {"byte above 127 outside a run", L"97-200", L"a\uFFFD"},
        {"incomplete unit dropped", ByteList("+AG-x"), L"x"},
    };
    for (const auto& c : cases) EXPECT_EQ(SecurityUtils::DecryptStringByte(c.input), c.expected) << c.name;
}

TEST(DecryptStringByte, EmptyOrForeignNumberRaisesConversionError)
{
    const std::vector<std::wstring> inputs = {L"", L"-", L"97-", L"-97", L"97--98", L"9a-98", L"0x61", L"99999999999"};
    for (const auto& input : inputs)
        EXPECT_THROW(SecurityUtils::DecryptStringByte(input), EConvertError) << testing::PrintToString(input);
}

TEST(DecryptStringByte, ReversesCryptByteString)
{
    std::wstring allAscii;
    for (wchar_t c = 1; c < 128; ++c) allAscii += c;
    const std::vector<std::wstring> texts = {
        L"a", L"+", L"++--", L"-", L"\u0416\u0443\u043A", L"Прокси: user+1@host-2", allAscii,
        kSmiley + L"x" + kSmiley, std::wstring(1, L'\0'), L"\u00E9-\u00E9A", std::wstring(300, L'\u044F')};
    for (const auto& t : texts)
        EXPECT_EQ(SecurityUtils::DecryptStringByte(SecurityUtils::CryptByteString(t)), t) << testing::PrintToString(t);
}

// ---- Base64 ----

TEST(ToBase64String, EncodesUtf8WithLineBreakAfter76Characters)
{
    const std::wstring line76 = L"YWFh" + [] {
        std::wstring s;
        for (int i = 0; i < 18; ++i) s += L"YWFh";
        return s;
    }();
    const std::vector<TextCase> cases = {
        {"empty", L"", L""},
        {"three bytes", L"abc", L"YWJj"},
        {"two bytes pad one", L"ab", L"YWI="},
        {"one byte pads two", L"a", L"YQ=="},
        {"two-byte UTF-8", L"\u00E9", L"w6k="},
        {"cyrillic", L"Привет", L"0J/RgNC40LLQtdGC"},
        {"four-byte UTF-8", kSmiley, L"8J+YgA=="},
        {"57 bytes end with a line break", std::wstring(57, L'a'), line76 + L"\r\n"},
        {"58 bytes", std::wstring(58, L'a'), line76 + L"\r\nYQ=="},
        {"114 bytes", std::wstring(114, L'a'), line76 + L"\r\n" + line76 + L"\r\n"},
        {"115 bytes", std::wstring(115, L'a'), line76 + L"\r\n" + line76 + L"\r\nYQ=="},
    };
    for (const auto& c : cases) EXPECT_EQ(SecurityUtils::ToBase64String(c.input), c.expected) << c.name;
}

TEST(FromBase64String, DecodesLettersAndSkipsEverythingElse)
{
    const std::vector<TextCase> cases = {
        {"empty", L"", L""},
        {"plain", L"YWJj", L"abc"},
        {"padding", L"YQ==", L"a"},
        {"line breaks and blanks", L"YW\r\nJj \t", L"abc"},
        {"foreign ASCII skipped", L"Y!W*J#j", L"abc"},
        {"padding in the middle is skipped", L"YW=Jj", L"abc"},
        {"incomplete group of three gives two bytes", L"YWJjZGU", L"abcde"},
        {"incomplete group of two gives one byte", L"YWJjZA", L"abcd"},
        {"single letter gives nothing", L"YWJjZ", L"abc"},
        // A letter whose low byte is Q must not count as Q.
        {"non-ASCII characters skipped whole", L"YWJj\u0151\u0151", L"abc"},
        {"cyrillic", L"0J/RgNC4\r\n0LLQtdGC", L"Привет"},
        {"invalid UTF-8 becomes U+FFFD", L"/w==", L"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(SecurityUtils::FromBase64String(c.input), c.expected) << c.name;
}

TEST(FromBase64String, ReversesToBase64String)
{
    std::wstring mixed;
    for (int i = 0; i < 500; ++i) mixed += static_cast<wchar_t>(0x20 + (i * 37) % 0x3000);
    const std::vector<std::wstring> texts = {L"", L"a", L"ab", std::wstring(57, L'x'), std::wstring(58, L'x'),
                                             L"Пароль прокси", kSmiley, mixed};
    for (const auto& t : texts) EXPECT_EQ(SecurityUtils::FromBase64String(SecurityUtils::ToBase64String(t)), t);
}

}  // namespace
