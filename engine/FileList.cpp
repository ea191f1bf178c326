#include "engine/FileList.h"

#include "Keltrix.Vcl.Utils/TextConv.h"
#include "engine/Cp1251.h"

#include <filesystem>
#include <fstream>
#include <iterator>

std::vector<std::wstring> ParseFileList(std::string_view aBytes)
{
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    const bool utf8 = aBytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (utf8) aBytes.remove_prefix(kUtf8Bom.size());

    std::vector<std::wstring> names;
    size_t start = 0;
    while (start < aBytes.size()) {
        size_t end = aBytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = aBytes.size();
        const std::string_view line = aBytes.substr(start, end - start);
        if (!line.empty()) names.push_back(utf8 ? Utf8ToWide(line) : DecodeCp1251(line));
        start = end + 1;
        if (end < aBytes.size() && aBytes[end] == '\r' && start < aBytes.size() && aBytes[start] == '\n') ++start;
    }
    return names;
}

std::vector<std::wstring> ReadFileList(const std::wstring& aFilePath)
{
    std::ifstream file(std::filesystem::path(aFilePath), std::ios::binary);
    if (!file) return {};
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ParseFileList(bytes);
}
