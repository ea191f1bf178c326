#pragma once

namespace rar {

// How hard the match finder looks at each method (-m1 fastest .. -m5 best).
struct PackLevel {
    int maxChain;    // candidates tried per position
    int niceLength;  // a match this long ends the search
    bool lazy;       // try the next position before taking a match
};

inline PackLevel packLevel(int method) {
    switch (method) {
    case 1: return {4, 24, false};
    case 2: return {12, 48, false};
    case 3: return {48, 128, true};
    case 4: return {160, 257, true};
    default: return {640, 257, true};
    }
}

}  // namespace rar
