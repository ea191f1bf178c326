#pragma once
// The private-profile reading rules as a table: the platform's reader and the
// project's own manifest reader must both give these results.
#include <string>

namespace test_support {

struct IniRuleCase {
    const char* label;
    std::string file;
    std::wstring section, key;
    std::wstring expected;  // "DEF" stands for the caller's default
};

inline const IniRuleCase kIniRuleCases[] = {
        {"plain value", "[VersionData]\r\nVersion=5.10\r\n", L"VersionData", L"Version", L"5.10"},
        {"blanks around the value dropped", "[V]\r\nVersion =   5.10   \r\n", L"V", L"Version", L"5.10"},
        {"section and key ignore case", "[VersionData]\r\nBuild=158\r\n", L"versiondata", L"BUILD", L"158"},
        {"enclosing quotes dropped", "[V]\r\nName=\"a b\"\r\n", L"V", L"Name", L"a b"},
        {"single quotes dropped too", "[V]\r\nName='a b'\r\n", L"V", L"Name", L"a b"},
        {"an unpaired quote stays", "[V]\r\nName=\"a b\r\n", L"V", L"Name", L"\"a b"},
        {"inner quotes stay", "[V]\r\nName=a \"b\" c\r\n", L"V", L"Name", L"a \"b\" c"},
        {"first section of a name wins", "[S]\r\nK=first\r\n[S]\r\nK=second\r\n", L"S", L"K", L"first"},
        {"key in a later duplicate section only", "[S]\r\nA=1\r\n[S]\r\nK=second\r\n", L"S", L"K", L"DEF"},
        {"missing section", "[V]\r\nK=1\r\n", L"Other", L"K", L"DEF"},
        {"missing key", "[V]\r\nK=1\r\n", L"V", L"Other", L"DEF"},
        {"empty value gives the default", "[V]\r\nK=\r\n", L"V", L"K", L"DEF"},
        {"LF line ends", "[V]\nK=lf\n", L"V", L"K", L"lf"},
        {"no line end at the end", "[V]\r\nK=last", L"V", L"K", L"last"},
        {"value keeps an equals sign", "[V]\r\nK=a=b\r\n", L"V", L"K", L"a=b"},
        {"an unclosed header before any section", "[S\r\nK=1\r\n", L"S", L"K", L"DEF"},
        {"an unclosed header opens no section", "[A]\r\nX=a\r\n[B\r\nK=b\r\n", L"A", L"K", L"b"},
        {"no section under an unclosed header's name", "[A]\r\nX=a\r\n[B\r\nK=b\r\n", L"B", L"K", L"DEF"},
        {"the last closing bracket ends the name", "[a]b]\r\nK=1\r\n", L"a]b", L"K", L"1"},
        {"hour with one digit", "[f]\r\nDateTime=23.06.2014 9:28:30\r\n", L"f", L"DateTime", L"23.06.2014 9:28:30"},
};

}  // namespace test_support
