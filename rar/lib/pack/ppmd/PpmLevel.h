#pragma once

namespace rar::ppmd {

// The PPM model an entry of text gets at each method; a method without one writes LZ only.
// Low orders suit text with little structure beyond words, high orders text that repeats
// longer phrases; with a second order both models code the entry's first megabyte and the
// smaller stream goes on.
struct PpmLevel {
    unsigned memoryMb;  // 0: no PPM blocks at this method
    unsigned maxOrder;
    unsigned otherOrder;  // 0: none tried
};

inline PpmLevel ppmLevel(int method) {
    switch (method) {
    case 1:
    case 2: return {0, 0, 0};
    case 3: return {16, 6, 0};
    case 4: return {24, 10, 6};
    default: return {32, 16, 6};
    }
}

}  // namespace rar::ppmd
