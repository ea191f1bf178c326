#pragma once
#include <cstddef>
#include <cstdint>

// One fuzzing run over the decoders, without archive headers around them. The input:
//   byte 0      unpack version: 29, 36, 15, 20 or 26 (by its value modulo 5)
//   byte 1      dictionary size, 64 KiB << (value modulo 7)
//   bytes 2-4   unpacked size of the first entry (little-endian, low 16 bits)
//   bytes 5-7   how many packed bytes belong to the first entry (the rest: second entry)
//   bytes 8-10  unpacked size of the second entry, decoded as a solid continuation
//   bytes 11-   the packed bytes
// Must return normally for any input (RarError is the expected outcome).
void fuzzUnpackOnce(const std::uint8_t* data, std::size_t size);
