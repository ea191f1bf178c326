#pragma once

namespace rar {

// How hard the match finder looks at each method (-m1 fastest .. -m5 best).
struct PackLevel {
    int maxChain;    // candidates tried per position
    int niceLength;  // a match this long ends the search
    int lazyBelow;   // a match shorter than this waits for a look at the next position (0: never)
    bool optimal;    // the cheapest path through each window by the last block's prices
};

inline PackLevel packLevel(int method) {
    switch (method) {
    case 1: return {4, 24, 0, false};
    case 2: return {10, 48, 0, false};
    case 3: return {24, 64, 32, false};
    case 4: return {32, 96, 0, true};
    default: return {96, 128, 0, true};
    }
}

}  // namespace rar
