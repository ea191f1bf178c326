// Blank trimming at both ends of a text, for each set of blanks its callers use.
#include "platform/TextTrim.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    const char* label;
    std::wstring text;
    TBlanks blanks;
    std::wstring expected;
};

const TrimCase kTrimCases[] = {
    {"empty text", L"", TBlanks::Spaces, L""},
    {"only spaces", L"   ", TBlanks::Spaces, L""},
    {"spaces at both ends", L"  a b  ", TBlanks::Spaces, L"a b"},
    {"inner spaces stay", L"a  b", TBlanks::Spaces, L"a  b"},
    {"a tab is no space", L"\ta\t", TBlanks::Spaces, L"\ta\t"},
    {"a tab stops the spaces", L" \t a \t ", TBlanks::Spaces, L"\t a \t"},
    {"a line break is no space", L" a\r\n", TBlanks::Spaces, L"a\r\n"},
    {"a no-break space stays", L"\u00a0a\u00a0", TBlanks::Spaces, L"\u00a0a\u00a0"},
    {"spaces and tabs", L" \t a b\t \t", TBlanks::SpacesAndTabs, L"a b"},
    {"only tabs", L"\t\t", TBlanks::SpacesAndTabs, L""},
    {"a line break is no tab", L"\ta\r\n", TBlanks::SpacesAndTabs, L"a\r\n"},
    {"inner tabs stay", L"a\t=\tb", TBlanks::SpacesAndTabs, L"a\t=\tb"},
    {"controls and spaces", L"\r\n\t a b \x01\n", TBlanks::SpacesAndControls, L"a b"},
    {"a NUL counts as a control", std::wstring(L"\0a\0", 3), TBlanks::SpacesAndControls, L"a"},
    {"inner controls stay", L" a\r\nb ", TBlanks::SpacesAndControls, L"a\r\nb"},
    {"only controls", L"\r\n\t", TBlanks::SpacesAndControls, L""},
    {"the first printable character stays", L"!a~", TBlanks::SpacesAndControls, L"!a~"},
    {"a no-break space is no control", L"\u00a0a", TBlanks::SpacesAndControls, L"\u00a0a"},
    {"Cyrillic text", L" Харвекс ", TBlanks::SpacesAndControls, L"Харвекс"},
};

TEST(TextTrim, DropsTheBlanksOfItsSetAtBothEndsOnly)
{
    for (const TrimCase& c : kTrimCases) {
        EXPECT_EQ(Trimmed(c.text, c.blanks), c.expected) << c.label;
        // The view lies inside the text it was taken from.
        const std::wstring_view view = TrimmedView(c.text, c.blanks);
        EXPECT_EQ(view, c.expected) << c.label;
        if (!view.empty()) {
            EXPECT_GE(view.data(), c.text.data()) << c.label;
            EXPECT_LE(view.data() + view.size(), c.text.data() + c.text.size()) << c.label;
        }
    }
}

}  // namespace
