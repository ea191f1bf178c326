#pragma once

namespace rar::ppmd {

// The compressed bytes of a PPM block, as the block loop's reader hands them out.
struct ByteIn {
    virtual ~ByteIn() = default;
    virtual int readByte() = 0;   // 0..255, or -1 at the end of the input
};

}  // namespace rar::ppmd
