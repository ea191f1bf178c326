#pragma once
#include <string>
#include <string_view>

// Which characters count as blanks at the ends of a text. Each caller names the
// set its text has always been trimmed of: a command line keeps its tabs, an
// INI line or HTTP header loses them, a typed folder loses every control character.
enum class TBlanks {
    Spaces,             // ' ' only
    SpacesAndTabs,      // ' ' and '\t'
    SpacesAndControls,  // ' ' and every character below it: tabs, line breaks, NUL
};

// aText without the blanks at its start and end: a view into aText, so it must
// not outlive the text it views.
std::wstring_view TrimmedView(std::wstring_view aText, TBlanks aBlanks);
// The same as a text of its own.
std::wstring Trimmed(std::wstring_view aText, TBlanks aBlanks);
