#include "ArchiveBuilder.h"

#include <sstream>

namespace rartest {

const char* protectionName(Protection p) {
    switch (p) {
    case Protection::None: return "plain";
    case Protection::Data: return "password";
    case Protection::Headers: return "encrypted_headers";
    }
    return "?";
}

std::vector<std::uint8_t> buildArchive(const std::vector<TestEntry>& entries, Protection protection,
                                       const std::string& password) {
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    rar::WriterOptions options;
    if (protection != Protection::None) options.password = password;
    options.encryptHeaders = protection == Protection::Headers;
    rar::ArchiveWriter writer(out, options);
    const std::time_t mtime = 1700000000;
    for (const auto& e : entries) {
        if (e.directory) {
            writer.addDirectory(e.name, mtime);
        } else {
            std::istringstream in(std::string(e.data.begin(), e.data.end()), std::ios::binary);
            writer.addFile(e.name, in, e.data.size(), mtime);
        }
    }
    writer.finish();
    std::string s = out.str();
    return {s.begin(), s.end()};
}

std::vector<std::size_t> blockOffsets(const std::vector<std::uint8_t>& a) {
    // Plain archives only: walks HEAD_SIZE and the data sizes.
    std::vector<std::size_t> offsets;
    std::size_t pos = 7;
    while (pos + 7 <= a.size()) {
        offsets.push_back(pos);
        std::size_t size = a[pos + 5] | a[pos + 6] << 8;
        std::uint16_t flags = std::uint16_t(a[pos + 3] | a[pos + 4] << 8);
        std::uint64_t add = 0;
        if ((flags & 0x8000) && pos + 11 <= a.size())
            add = std::uint64_t(a[pos + 7]) | std::uint64_t(a[pos + 8]) << 8 | std::uint64_t(a[pos + 9]) << 16 |
                  std::uint64_t(a[pos + 10]) << 24;
        if (size < 7) break;
        pos += size + add;
    }
    return offsets;
}

}  // namespace rartest
