#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BitInput.h"

namespace rar {

// A canonical prefix code given by its code lengths (0 = symbol unused, 1..15), codes
// assigned in order of length and then symbol, as RAR's LZ formats store them.
// Incomplete codes are allowed; a bit pattern that is no code is damaged data.
class HuffmanCode {
public:
    static constexpr int kMaxLength = 15;

    // Throws RarError(Damaged) when the lengths describe more codes than fit.
    void build(const std::uint8_t* lengths, std::size_t count);

    int decode(BitInput& in) const {
        std::uint32_t bits = in.peek(kMaxLength);
        std::uint16_t quick = quick_[bits >> (kMaxLength - kQuickBits)];
        if (quick != 0) {
            in.skip(quick & 0xF);
            return quick >> 4;
        }
        return decodeLong(in, bits);
    }

private:
    static constexpr int kQuickBits = 10;

    int decodeLong(BitInput& in, std::uint32_t bits) const;

    // symbol << 4 | length for codes of up to kQuickBits bits, 0 for longer ones.
    std::array<std::uint16_t, 1 << kQuickBits> quick_{};
    std::array<std::uint32_t, kMaxLength + 1> limit_{};      // first code past each length, left-aligned
    std::array<std::uint32_t, kMaxLength + 1> firstCode_{};  // first code of each length
    std::array<std::uint16_t, kMaxLength + 1> firstIndex_{};  // its place in symbols_
    std::vector<std::uint16_t> symbols_;                       // by length, then symbol
};

}  // namespace rar
