#include "OfficialDecoder.h"

#include <cstdio>

#include "Crc32.h"
#include "support/ArchiveBuilder.h"

namespace rartest {
namespace {

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> compressedArchive(const std::string& name, const std::vector<std::uint8_t>& packed,
                                            const std::vector<std::uint8_t>& original, int unpackVersion,
                                            int method) {
    std::vector<std::uint8_t> archive = buildArchive({{name, packed}}, Protection::None, "");
    const std::size_t h = blockOffsets(archive).at(1);  // the file header
    const std::size_t headerSize = archive[h + 5] | archive[h + 6] << 8;
    put32(archive, h + 11, std::uint32_t(original.size()));
    put32(archive, h + 16, rar::Crc32::of(original.data(), original.size()));
    archive[h + 24] = std::uint8_t(unpackVersion);
    archive[h + 25] = std::uint8_t(method);
    archive[h + 3] = std::uint8_t((archive[h + 3] & ~0xE0) | 0x80);  // dictionary 1 MiB
    std::uint32_t crc = rar::Crc32::of(&archive[h + 2], headerSize - 2);
    archive[h] = std::uint8_t(crc);
    archive[h + 1] = std::uint8_t(crc >> 8);
    return archive;
}

bool officialDecoderInstalled() {
    return std::filesystem::exists(std::filesystem::path(PROJECT_SOURCE_DIR) / "tests/node/node_modules/node-unrar-js");
}

Json officialDecoding(const std::filesystem::path& archive) {
#ifdef _WIN32
    (void)archive;
    return {};
#else
    const std::string helper = std::string(PROJECT_SOURCE_DIR) + "/tests/node/decode-archive.js";
    std::string command = "node '" + helper + "' '" + archive.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    if (out.empty()) return {};
    return parseJson(out);
#endif
}

}  // namespace rartest
