#pragma once
#include <cstdint>

namespace rar {

// Length and distance slots shared by the Huffman LZ formats 2.0 and 2.9: a slot gives
// a base value and the number of extra bits that follow it in the stream.
inline constexpr std::uint8_t kLengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   10,  12,  14,  16,  20,
                                                 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
inline constexpr std::uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
// Matches of length 2 with a short distance.
inline constexpr std::uint8_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr std::uint8_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

struct DistanceSlots {
    std::uint32_t base[60];
    std::uint8_t bits[60];
};
// Slot widths grow by one bit every two slots up to 16 bits, then stay at 16 and
// finally 18 bits. Format 2.0 uses the first 48 slots (distances below 1 MiB).
constexpr DistanceSlots makeDistanceSlots() {
    DistanceSlots s{};
    std::uint32_t base = 0;
    for (int i = 0; i < 60; ++i) {
        std::uint8_t bits = i < 4 ? 0 : i < 36 ? std::uint8_t((i - 2) / 2) : i < 48 ? 16 : 18;
        s.base[i] = base;
        s.bits[i] = bits;
        base += 1u << bits;
    }
    return s;
}
inline constexpr DistanceSlots kDistance = makeDistanceSlots();
static_assert(kDistance.base[59] == 3932160 && kDistance.base[48] == 1048576 && kDistance.base[36] == 262144 &&
              kDistance.base[47] == 983040 && kDistance.bits[47] == 16);

}  // namespace rar
