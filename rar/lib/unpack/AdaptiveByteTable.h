#pragma once
#include <cstdint>

namespace rar {

// A 256-entry table of the 1.5 decoder that adapts to what it is asked for: each entry
// holds a byte and a use count, entries kept ordered by falling count. Looking up an entry
// counts one more use and moves it ahead of the others of its old count, so frequent bytes
// drift towards the small indexes that the codes make short. When a count reaches the
// table's limit, every count is brought back to eight bands of 32 entries.
class AdaptiveByteTable {
public:
    // Entry i holds byte `first + step * i` (mod 256), every count zero.
    void reset(int first, int step, int limit);
    // Brings the counts back to the eight bands (7 for the first 32 entries .. 0).
    void rescale();
    // The byte at `index` (0..255), counted as used.
    std::uint8_t take(unsigned index);

private:
    std::uint8_t byte_[256] = {};
    std::uint8_t count_[256] = {};
    // Where the entries of each count begin (entries with higher counts come first).
    std::uint16_t firstWithCount_[256] = {};
    int limit_ = 0xFF;
};

}  // namespace rar
