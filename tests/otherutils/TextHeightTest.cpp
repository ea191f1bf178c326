// Text height measured with real GDI fonts.
#include "Keltrix.Vcl.Utils/OtherUtils.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

LOGFONTW Font(const wchar_t* aFace, int aCharacterHeight, bool aBold = false)
{
    LOGFONTW font{};
    font.lfHeight = -aCharacterHeight;  // character height in pixels, without internal leading
    font.lfWeight = aBold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(font.lfFaceName, aFace, LF_FACESIZE - 1);
    return font;
}

TEST(GetTextHeight, GrowsWithTheFontAndMultipliesByTheLineCount)
{
    struct Case {
        const wchar_t* face;
        int characterHeight;
    };
    const std::vector<Case> cases = {{L"Tahoma", 11}, {L"Tahoma", 24}, {L"Arial", 16}, {L"No Such Font Face", 13}};
    int previousTahoma = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.face)) + " " + std::to_string(c.characterHeight));
        const LOGFONTW font = Font(c.face, c.characterHeight);
        const int32_t one = OtherUtils::GetTextHeight(font, 1);
        // A line holds the characters and at most as much again for leading and descent.
        EXPECT_GE(one, c.characterHeight);
        EXPECT_LT(one, 2 * c.characterHeight);
        EXPECT_EQ(OtherUtils::GetTextHeight(font, 0), 0);
        EXPECT_EQ(OtherUtils::GetTextHeight(font, 3), 3 * one);
        EXPECT_EQ(OtherUtils::GetTextHeight(font, 40), 40 * one);
        if (std::wstring(c.face) == L"Tahoma") {
            EXPECT_GT(one, previousTahoma);
            previousTahoma = one;
        }
    }
}

}  // namespace
