// The carry-less range decoder of RAR's PPM blocks: 32-bit low/range/code, one byte shifted in
// whenever the top byte of the interval is settled, and the range cut back to the next 2^15
// boundary when it becomes too small to settle on its own.
#pragma once

#include <cstdint>

#include "ByteIn.h"

namespace rar::ppmd {

class RangeDecoder {
public:
    static constexpr std::uint32_t kTop = 1u << 24;
    static constexpr std::uint32_t kBottom = 1u << 15;

    // Reads the four start bytes; false when the input ends first.
    bool start(ByteIn& in) {
        in_ = &in;
        ended_ = false;
        low_ = 0;
        range_ = 0xFFFFFFFFu;
        code_ = 0;
        for (int i = 0; i < 4; ++i) code_ = code_ << 8 | nextByte();
        return !ended_;
    }

    // True once a read met the end of the input.
    bool ended() const { return ended_; }

    // Scales the range to `total` and returns where the code lies in it; a result of `total` or
    // more means the data is not valid. `total` is at most 2^16, the range at least 2^15.
    std::uint32_t threshold(std::uint32_t total) {
        range_ /= total;
        if (range_ == 0) return total;   // a total above the range: only corrupt data gets here
        return (code_ - low_) / range_;
    }

    // Takes the part [start, start + size) of the scaled range.
    void consume(std::uint32_t start, std::uint32_t size) {
        low_ += start * range_;
        range_ *= size;
        for (;;) {
            if ((low_ ^ (low_ + range_)) >= kTop) {
                if (range_ >= kBottom) break;
                range_ = (0u - low_) & (kBottom - 1);
            }
            code_ = code_ << 8 | nextByte();
            range_ <<= 8;
            low_ <<= 8;
        }
    }

    // One binary decision with probability `zeroProbability` out of `scale` for 0.
    unsigned bit(std::uint32_t zeroProbability, std::uint32_t scale) {
        if (threshold(scale) < zeroProbability) {
            consume(0, zeroProbability);
            return 0;
        }
        consume(zeroProbability, scale - zeroProbability);
        return 1;
    }

private:
    std::uint32_t nextByte() {
        int b = in_->readByte();
        if (b < 0) {
            ended_ = true;
            return 0;
        }
        return std::uint32_t(b);
    }

    ByteIn* in_ = nullptr;
    bool ended_ = false;
    std::uint32_t low_ = 0;
    std::uint32_t range_ = 0;
    std::uint32_t code_ = 0;
};

}  // namespace rar::ppmd
