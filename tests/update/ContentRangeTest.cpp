// Where a partial answer says its bytes start: only a 206 that continues the
// partial file is appended to it.
#include "AcHTTPClient/ContentRange.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

TEST(ContentRangeStart, ReadsTheFirstOffsetOfAByteRange)
{
    const struct {
        const wchar_t* value;
        int64_t start;
    } cases[] = {
        {L"bytes 1000-4999/5000", 1000},
        {L"bytes 0-4999/5000", 0},
        {L"BYTES 1000-4999/*", 1000},
        {L"  bytes 4000000000-4999999999/5000000000", 4000000000},
        {L"bytes=1000-4999/5000", 1000},
        {L"bytes */5000", -1},
        {L"bytes -500/5000", -1},
        {L"items 1000-4999/5000", -1},
        {L"bytes1000-4999/5000", -1},
        {L"bytes 1000", -1},
        {L"", -1},
        {L"bytes 99999999999999999999-1/2", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.value, c.value + wcslen(c.value)));
        EXPECT_EQ(ContentRangeStart(c.value), c.start);
    }
}

}  // namespace
