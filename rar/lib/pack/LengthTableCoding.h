#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pack/BitOutput.h"

namespace rar {

// How a block's code lengths are sent: each as a change (mod 16) to the previous block's
// length (symbols 0..15), or in runs repeating the length before (16: 3..10, 17:
// 11..138) or of zeros (18: 3..10, 19: 11..138), all through a code of 20 symbols whose
// own lengths go first, four bits each.
class LengthTableCoding {
public:
    static constexpr std::size_t kSymbols = 20;
    struct Item {
        std::uint8_t symbol, extraBits, extra;
    };

    // The cheapest coding found for `lengths` (n of them, at most 404) as changes to the
    // previous block's `old`, or from nothing when old is null: the runs are chosen by the
    // length code's prices, which are rebuilt from that choice a few times over.
    LengthTableCoding(const std::uint8_t* lengths, const std::uint8_t* old, std::size_t n);

    // Bits it takes, the flag of changes and the 20 lengths included.
    std::size_t bits() const { return bits_; }
    // The flag whether the lengths are changes, the length code, the lengths.
    void write(BitOutput& out) const;

private:
    bool changes_;
    std::vector<Item> items_;
    std::uint8_t codeLengths_[kSymbols] = {};
    std::size_t bits_ = 0;
};

}  // namespace rar
