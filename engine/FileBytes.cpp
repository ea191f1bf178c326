#include "engine/FileBytes.h"

// The Windows build reads through the platform: the C++ file streams would
// bring the whole stream and locale library (most of a megabyte) into the
// installer for this one read.
#ifdef _WIN32
#include "platform/WholeFile.h"

#include <exception>

std::optional<std::string> ReadFileBytes(const std::wstring& aFilePath)
{
    try {
        return ReadWholeFile(aFilePath);
    } catch (const std::exception&) {
        return std::nullopt;  // there but unreadable counts as missing here
    }
}
#else
#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::string> ReadFileBytes(const std::wstring& aFilePath)
{
    std::ifstream file(std::filesystem::path(aFilePath), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
#endif
