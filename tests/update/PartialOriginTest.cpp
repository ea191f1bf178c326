// The record of where a ".parts" file came from, and what it allows at a resume.
#include "AcHTTPClient/PartialOrigin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PartialOrigin, TheValidatorIsAStrongETagElseTheModificationDate)
{
    const struct {
        const wchar_t* etag;
        const wchar_t* lastModified;
        const wchar_t* validator;
    } cases[] = {
        {L"\"5f3a-1388\"", L"Sat, 01 Jan 2022 00:00:00 GMT", L"\"5f3a-1388\""},
        {L"W/\"5f3a\"", L"Sat, 01 Jan 2022 00:00:00 GMT", L"Sat, 01 Jan 2022 00:00:00 GMT"},
        {L"", L"Sat, 01 Jan 2022 00:00:00 GMT", L"Sat, 01 Jan 2022 00:00:00 GMT"},
        {L"W/\"5f3a\"", L"", L""},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.etag << " / " << c.lastModified);
        EXPECT_EQ(ResumeValidator(c.etag, c.lastModified), c.validator);
    }
}

TEST(PartialOrigin, ARecordReadsBackAsWritten)
{
    const TPartialOrigin cases[] = {
        {L"\"5f3a-1388\"", 5000},
        {L"Sat, 01 Jan 2022 00:00:00 GMT", 0},
        {L"", -1},
        {L"\"\x0436\"", 4294967296LL},  // beyond 32 bits, a non-ASCII tag
    };
    for (const TPartialOrigin& c : cases) {
        const std::optional<TPartialOrigin> read = ParsePartialOrigin(FormatPartialOrigin(c));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->Validator, c.Validator);
        EXPECT_EQ(read->Length, c.Length);
    }
}

TEST(PartialOrigin, ADamagedRecordIsNoRecord)
{
    for (const char* text : {"", "Validator: \"a\"\r\n", "Length: 5000\r\n", "Validator: \"a\"\r\nLength: 50x0\r\n",
                             "Validator: \"a\"\r\nLength: -2\r\n", "Validator: \"a\"\r\nLength: 1234567890123456789\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParsePartialOrigin(text).has_value());
    }
    // A line break inside a header value would split the record: the validator is dropped.
    const std::optional<TPartialOrigin> read = ParsePartialOrigin(FormatPartialOrigin({L"\"a\"\r\nLength: 1", 5000}));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Validator, L"");
    EXPECT_EQ(read->Length, 5000);
}

TEST(PartialOrigin, AResumeNeedsTheSameValidatorOrWithoutOneTheSameSize)
{
    const struct {
        TPartialOrigin origin;
        int64_t announced;
        const wchar_t* validator;  // the server's now
        bool resume;
    } cases[] = {
        {{L"\"a\"", 5000}, 5000, L"\"a\"", true},
        {{L"\"a\"", 5000}, 5000, L"\"b\"", false},
        {{L"\"a\"", 5000}, 6000, L"", true},  // the server judges through If-Range
        {{L"", 5000}, 5000, L"", true},
        {{L"", 5000}, 5000, L"\"b\"", true},  // a validator now says nothing of the old answer
        {{L"", 5000}, 5001, L"", false},
        {{L"", -1}, -1, L"", false},  // no size then: nothing vouches for the bytes
        {{L"", -1}, 5000, L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.Validator << " " << c.origin.Length << " -> " << c.validator << " "
                                        << c.announced);
        EXPECT_EQ(OriginAllowsResume(c.origin, c.announced, c.validator), c.resume);
    }
}

}  // namespace
