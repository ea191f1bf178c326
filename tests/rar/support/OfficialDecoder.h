#pragma once
// The official decoder (node-unrar-js, the original extractor compiled to WebAssembly) as
// an independent check of what the library decodes, and the one-entry archives it reads.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/MiniJson.h"

namespace rartest {

// A one-entry archive whose entry holds the compressed `packed` data (unpack version and
// method byte as given, dictionary 1 MiB) standing for `original` (its size and CRC go into
// the header):
// the archiver's stored archive with the file header turned into a compressed one.
std::vector<std::uint8_t> compressedArchive(const std::string& name, const std::vector<std::uint8_t>& packed,
                                            const std::vector<std::uint8_t>& original, int unpackVersion,
                                            int method);

struct CompressedEntry {
    std::string name;
    std::vector<std::uint8_t> packed, original;
};
// The same with several entries; `solid` marks the archive and every entry after the
// first as solid (each goes on with the decoder state of the one before).
std::vector<std::uint8_t> compressedArchive(const std::vector<CompressedEntry>& entries, int unpackVersion,
                                            int method, bool solid);

bool officialDecoderInstalled();
// The official decoder's view of an archive ({"entries":[{"name","size","sha256"}],"error"}),
// or a null Json when Node.js could not run it.
Json officialDecoding(const std::filesystem::path& archive, const std::string& password = "");

}  // namespace rartest
