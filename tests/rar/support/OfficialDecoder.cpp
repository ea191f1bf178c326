#include "OfficialDecoder.h"

#include <cstdio>

#include "streams/Crc32.h"
#include "support/ArchiveBuilder.h"

namespace rartest {
namespace {

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

void setHeaderCrc(std::vector<std::uint8_t>& archive, std::size_t h) {
    const std::size_t headerSize = archive[h + 5] | archive[h + 6] << 8;
    std::uint32_t crc = rar::Crc32::of(&archive[h + 2], headerSize - 2);
    archive[h] = std::uint8_t(crc);
    archive[h + 1] = std::uint8_t(crc >> 8);
}

}  // namespace

std::vector<std::uint8_t> compressedArchive(const std::vector<CompressedEntry>& entries, int unpackVersion,
                                            int method, bool solid) {
    std::vector<TestEntry> stored;
    for (const auto& e : entries) stored.push_back({e.name, e.packed, false});
    std::vector<std::uint8_t> archive = buildArchive(stored, Protection::None, "");
    const auto blocks = blockOffsets(archive);
    if (solid) {
        archive[blocks.at(0) + 3] |= 0x08;  // the archive header's solid flag
        setHeaderCrc(archive, blocks.at(0));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t h = blocks.at(i + 1);  // the entry's file header
        const auto& original = entries[i].original;
        put32(archive, h + 11, std::uint32_t(original.size()));
        put32(archive, h + 16, rar::Crc32::of(original.data(), original.size()));
        archive[h + 24] = std::uint8_t(unpackVersion);
        archive[h + 25] = std::uint8_t(method);
        // Dictionary 1 MiB; entries after the first of a solid archive go on from the one before.
        archive[h + 3] = std::uint8_t((archive[h + 3] & ~0xE0) | 0x80 | (solid && i > 0 ? 0x10 : 0));
        setHeaderCrc(archive, h);
    }
    return archive;
}

std::vector<std::uint8_t> compressedArchive(const std::string& name, const std::vector<std::uint8_t>& packed,
                                            const std::vector<std::uint8_t>& original, int unpackVersion,
                                            int method) {
    return compressedArchive({{name, packed, original}}, unpackVersion, method, false);
}

bool officialDecoderInstalled() {
    return std::filesystem::exists(std::filesystem::path(PROJECT_SOURCE_DIR) / "tests/node/node_modules/node-unrar-js");
}

Json officialDecoding(const std::filesystem::path& archive, const std::string& password) {
#ifdef _WIN32
    (void)archive;
    (void)password;
    return {};
#else
    const std::string helper = std::string(PROJECT_SOURCE_DIR) + "/tests/node/decode-archive.js";
    std::string command = "node '" + helper + "' '" + archive.string() + "' '" + password + "' 2>/dev/null";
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
