#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An INI text read by the rules of the platform's private-profile reader, but in
// code page 1251 whatever the system's ANSI code page is (the platform decodes a
// file without byte-order mark in the system's code page, which on other
// systems than the product's turns Cyrillic names into Latin letters):
// - section and key names match without regard to letter case; the first
//   section of a name wins, and within it the first key of a name;
// - blanks around names and values are dropped, and a value enclosed in a pair
//   of quotation marks (double or single) loses them;
// - at most 2047 characters of a value count.
// A UTF-8 byte-order mark switches the decoding to UTF-8.
class TIniText {
public:
    static TIniText Parse(std::string_view aBytes);
    // A missing or unreadable file gives an empty text.
    static TIniText Load(const std::wstring& aFilePath);

    bool HasSection(std::wstring_view aSection) const;
    // The value, or nothing when the section or key is missing.
    std::optional<std::wstring> Value(std::wstring_view aSection, std::wstring_view aKey) const;
    // The section names in file order, each once (the first spelling of a name).
    std::vector<std::wstring> SectionNames() const;

private:
    struct Entry {
        std::wstring key;
        std::wstring value;
    };
    struct Section {
        std::wstring name;
        std::vector<Entry> entries;
    };
    std::vector<Section> fSections;
};
