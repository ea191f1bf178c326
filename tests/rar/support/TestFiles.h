#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace rartest {

fs::path pathFromUtf8(const std::string& s);
std::vector<std::uint8_t> readFileBytes(const fs::path& path);
void writeFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> bytesOf(const std::string& s);
// Every regular file under root, as '/'-separated UTF-8 names relative to root.
std::vector<std::string> listFiles(const fs::path& root);

// A folder of the shared fixtures ("rar", "rar29"), or an empty path when it is not there.
fs::path sharedFixtures(const std::string& folder = "rar");

}  // namespace rartest
