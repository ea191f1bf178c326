#include "engine/FileList.h"

#include "engine/Cp1251.h"
#include "engine/FileBytes.h"


std::vector<std::wstring> ParseFileList(std::string_view aBytes)
{
    const std::wstring text = DecodeProductText(aBytes);
    std::vector<std::wstring> names;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::vector<std::wstring> ReadFileList(const std::wstring& aFilePath)
{
    const auto bytes = ReadFileBytes(aFilePath);
    return bytes ? ParseFileList(*bytes) : std::vector<std::wstring>{};
}
