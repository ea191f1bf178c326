#pragma once
#include <cstddef>
#include <cstdint>

// One round trip through the format-2.9 encoder and our decoder. The input:
//   byte 0      method, 1 + value modulo 5
//   byte 1      bit 0: solid; bits 1-3: how often the data is repeated (1..8), each
//               copy with one byte changed, so long and far matches occur
//   bytes 2-3   where the data is cut into a first and a second entry (little-endian)
//   bytes 4-    the data
// Aborts when a decoded entry differs from what was encoded.
void fuzzPackOnce(const std::uint8_t* data, std::size_t size);
