#include "TestFiles.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace rartest {

fs::path pathFromUtf8(const std::string& s) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

std::vector<std::uint8_t> readFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::string> listFiles(const fs::path& root) {
    std::vector<std::string> names;
    if (!fs::exists(root)) return names;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::u8string s = e.path().lexically_relative(root).generic_u8string();
        names.emplace_back(reinterpret_cast<const char*>(s.data()), s.size());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::time_t modificationTime(const fs::path& path) {
    auto written = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    return std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(written));
}

fs::path sharedFixtures(const std::string& folder) {
    fs::path p = pathFromUtf8(SHARED_FIXTURES_DIR) / folder;
    std::error_code ec;
    return fs::is_directory(p, ec) ? p : fs::path();
}

std::string utf8(const fs::path& p) {
    auto s = p.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

CommandResult runCommand(CommandFunction command, const std::vector<std::string>& args) {
    rar::StringOutput out, err;
    int code = command(args, out, err);
    return {code, out.text, err.text};
}

}  // namespace rartest
