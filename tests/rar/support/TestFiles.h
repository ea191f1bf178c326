#pragma once
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/TextOutput.h"

namespace fs = std::filesystem;

namespace rartest {

fs::path pathFromUtf8(const std::string& s);
std::string utf8(const fs::path& p);
std::vector<std::uint8_t> readFileBytes(const fs::path& path);
void writeFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> bytesOf(const std::string& s);
// The file's modification time in seconds since 1970.
std::time_t modificationTime(const fs::path& path);
// Every regular file under root, as '/'-separated UTF-8 names relative to root.
std::vector<std::string> listFiles(const fs::path& root);

// A folder of the shared fixtures ("rar", "rar29"), or an empty path when it is not there.
fs::path sharedFixtures(const std::string& folder = "rar");

// What one of the console commands (unrar, rar, 7z) printed and returned.
struct CommandResult {
    int code;
    std::string out, err;
};
using CommandFunction = int (*)(const std::vector<std::string>&, rar::TextOutput&, rar::TextOutput&);
CommandResult runCommand(CommandFunction command, const std::vector<std::string>& args);

}  // namespace rartest
