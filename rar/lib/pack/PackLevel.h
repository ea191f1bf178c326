#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rar {

// How hard the match finder looks at each method (-m1 fastest .. -m5 best).
struct PackLevel {
    int maxChain;    // candidates tried per position
    int niceLength;  // a match this long ends the search
    int lazyBelow;   // a match shorter than this waits for a look at the next position (0: never)
    bool optimal;    // the cheapest path through each window by the last block's prices
};

// Data with zero bytes near its start (programs, tables, pictures) rather than text.
inline bool looksBinary(const std::uint8_t* head, std::size_t size) {
    return std::memchr(head, 0, size < 4096 ? size : 4096) != nullptr;
}

// Entries that go on from earlier ones search the whole dictionary, where every
// candidate is a cache miss and the nearer ones already find most: they try fewer.
// Binary data gains several times more from the cheapest-path parse than text, whose
// matches are longer and fewer: at -m3 only binary data that starts afresh is parsed so
// (going on from earlier entries, the parse costs half as much again for little).
inline PackLevel packLevel(int method, bool continued = false, bool binary = false) {
    switch (method) {
    case 1: return {4, 24, 0, false};
    case 2: return {10, 48, 0, false};
    case 3:
        if (binary && !continued) return {12, 32, 0, true};
        return continued ? PackLevel{8, 32, 16, false} : PackLevel{64, 128, 258, false};
    case 4: return {continued ? 8 : 16, 48, 0, true};
    default: return {continued ? 24 : 64, 128, 0, true};
    }
}

}  // namespace rar
