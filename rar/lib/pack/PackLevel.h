#pragma once

namespace rar {

// How hard the match finder looks at each method (-m1 fastest .. -m5 best).
struct PackLevel {
    int maxChain;    // candidates tried per position
    int niceLength;  // a match this long ends the search
    int lazyBelow;   // a match shorter than this waits for a look at the next position (0: never)
    bool optimal;    // the cheapest path through each window by the last block's prices
};

// Entries that go on from earlier ones search the whole dictionary, where every
// candidate is a cache miss and the nearer ones already find most: they try fewer.
inline PackLevel packLevel(int method, bool continued = false) {
    switch (method) {
    case 1: return {4, 24, 0, false};
    case 2: return {10, 48, 0, false};
    case 3: return continued ? PackLevel{8, 32, 16, false} : PackLevel{24, 64, 32, false};
    case 4: return {continued ? 8 : 16, 48, 0, true};
    default: return {continued ? 24 : 64, 128, 0, true};
    }
}

}  // namespace rar
