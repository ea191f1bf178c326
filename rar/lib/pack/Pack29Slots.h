#pragma once
#include <cstdint>

#include "unpack/LzTables.h"

namespace rar {

// Slots of the sent length values and of distances, as the decoder reads them.
struct Slots {
    std::uint8_t length[256];  // slot of a length value 0..255
    constexpr Slots() : length{} {
        for (int slot = 0; slot < 28; ++slot)
            for (int v = kLengthBase[slot]; v < kLengthBase[slot] + (1 << kLengthBits[slot]) && v < 256; ++v)
                length[v] = std::uint8_t(slot);
    }
};
inline constexpr Slots kSlots;

// The slot of a distance less one: two slots per power of two up to 0x40000, then slots
// of 0x10000 up to 0x100000 and of 0x40000 beyond.
inline int distanceSlot(std::uint32_t d) {
    if (d < 4) return int(d);
    if (d < 0x40000) {
        const int top = 31 - __builtin_clz(d);
        return 2 * top + int((d >> (top - 1)) & 1);
    }
    if (d < 0x100000) return 36 + int((d - 0x40000) >> 16);
    return 48 + int((d - 0x100000) >> 18);
}
inline int shortSlot(std::uint32_t d) {  // d: the distance less one, below 256
    int s = 7;
    while (kShortBase[s] > d) --s;
    return s;
}

}  // namespace rar
