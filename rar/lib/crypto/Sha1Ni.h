#pragma once
#include <cstdint>

namespace rar {

// One SHA-1 compression with the processor's SHA instructions, for processors where
// cpuFeatures().sha holds: the key derivation hashes about 26 MB per salt. With
// `writeBack`, the last 16 message-schedule words go there as Sha1 describes.
void sha1NiTransform(std::uint32_t* state, const std::uint8_t* block, std::uint8_t* writeBack);

}  // namespace rar
