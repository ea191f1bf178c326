#include "engine/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::string> ReadFileBytes(const std::wstring& aFilePath)
{
    std::ifstream file(std::filesystem::path(aFilePath), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
