#include "engine/IniText.h"

#include "engine/Cp1251.h"
#include "engine/FileBytes.h"
#include "engine/TextCase.h"
#include "platform/TextTrim.h"


namespace {
constexpr size_t kMaxValueChars = 2047;
// Blanks around lines, section names, keys and values, as the platform's reader drops them.
constexpr TBlanks kIniBlanks = TBlanks::SpacesAndTabs;
}

TIniText TIniText::Parse(std::string_view aBytes)
{
    TIniText ini;
    const std::wstring text = DecodeProductText(aBytes);
    Section* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring_view line = TrimmedView(std::wstring_view(text).substr(start, end - start), kIniBlanks);
        start = end + 1;

        // A header without its closing bracket opens no section; the line is then
        // an ordinary line of the current section, as the platform reads it.
        const size_t close = line.empty() || line.front() != L'[' ? line.npos : line.rfind(L']');
        if (close != line.npos) {
            const std::wstring_view name = TrimmedView(line.substr(1, close - 1), kIniBlanks);
            ini.fSections.push_back(Section{std::wstring(name), {}});
            current = &ini.fSections.back();
            continue;
        }
        const size_t equals = line.find(L'=');
        if (current == nullptr || equals == std::wstring_view::npos) continue;
        std::wstring_view value = TrimmedView(line.substr(equals + 1), kIniBlanks);
        if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        current->entries.push_back(Entry{std::wstring(TrimmedView(line.substr(0, equals), kIniBlanks)),
                                         std::wstring(value.substr(0, kMaxValueChars))});
    }
    return ini;
}

TIniText TIniText::Load(const std::wstring& aFilePath)
{
    const auto bytes = ReadFileBytes(aFilePath);
    return bytes ? Parse(*bytes) : TIniText{};
}

bool TIniText::HasSection(std::wstring_view aSection) const
{
    for (const Section& section : fSections)
        if (EqualIgnoringCase(section.name, aSection)) return true;
    return false;
}

std::optional<std::wstring> TIniText::Value(std::wstring_view aSection, std::wstring_view aKey) const
{
    for (const Section& section : fSections) {
        if (!EqualIgnoringCase(section.name, aSection)) continue;
        for (const Entry& entry : section.entries)
            if (EqualIgnoringCase(entry.key, aKey)) return entry.value;
        return std::nullopt;  // only the first section of a name counts
    }
    return std::nullopt;
}

std::vector<std::wstring> TIniText::SectionNames() const
{
    std::vector<std::wstring> names;
    for (const Section& section : fSections) {
        bool seen = false;
        for (const std::wstring& name : names) seen = seen || EqualIgnoringCase(name, section.name);
        if (!seen) names.push_back(section.name);
    }
    return names;
}
