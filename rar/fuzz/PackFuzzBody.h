#pragma once
#include <cstddef>
#include <cstdint>

// One round trip through the format-2.9 encoder and our decoder. The input:
//   byte 0      method, 1 + value modulo 5; with byte 1's bit 4: the PPM model's order,
//               2 + (value >> 3) modulo 15
//   byte 1      bit 0: solid; bits 1-3: how often the data is repeated (1..8), each
//               copy with one byte changed, so long and far matches occur; bit 4: the
//               entries go through the PPM encoder alone, with a model of 1 MiB that
//               fills up and restarts, bit 5 then also trying a second order (3)
//   bytes 2-3   where the data is cut into a first and a second entry (little-endian)
//   bytes 4-    the data
// Without bit 4 the archiver's encoder chooses each entry's blocks (PPM for text).
// Aborts when a decoded entry differs from what was encoded.
void fuzzPackOnce(const std::uint8_t* data, std::size_t size);
