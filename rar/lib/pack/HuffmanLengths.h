#pragma once
#include <cstddef>
#include <cstdint>

namespace rar {

// Code lengths (0 for unused symbols, at most maxLength) of a prefix code that is
// optimal for the given symbol counts, or close to it when the limit binds. A lone used
// symbol gets length 1.
void buildCodeLengths(const std::uint32_t* counts, std::size_t symbols, int maxLength, std::uint8_t* lengths);

// The canonical codes of those lengths in the order the decoder assigns them: by
// length, then by symbol.
void assignCanonicalCodes(const std::uint8_t* lengths, std::size_t symbols, std::uint32_t* codes);

// Counts evened out over stretches of neighbouring symbols whose counts differ by less
// than the tolerance (a fraction in 1/16ths of their mean): codes built from them give
// the stretch one length, which the code-length coding sends as a run. Unused symbols
// stay unused.
void smoothCounts(const std::uint32_t* counts, std::size_t symbols, int toleranceSixteenths, std::uint32_t* out);

}  // namespace rar
