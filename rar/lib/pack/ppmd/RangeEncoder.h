// The carry-less range encoder of RAR's PPM blocks, the exact inverse of ppmd::RangeDecoder:
// the same 32-bit interval, scaled and cut the same way, so the decoder's code always lies in
// the part the encoder took. A byte goes out whenever the interval's top byte is settled.
#pragma once

#include <cstdint>
#include <vector>

namespace rar::ppmd {

class RangeEncoder {
public:
    static constexpr std::uint32_t kTop = 1u << 24;
    static constexpr std::uint32_t kBottom = 1u << 15;

    explicit RangeEncoder(std::vector<std::uint8_t>& out) : out_(&out) {}
    // Where the coded bytes go from now on (appended).
    void redirect(std::vector<std::uint8_t>& out) { out_ = &out; }

    void start() {
        low_ = 0;
        range_ = 0xFFFFFFFFu;
    }

    // Takes the part [start, start + size) of an interval divided into `total` (at most 2^16).
    void encode(std::uint32_t start, std::uint32_t size, std::uint32_t total) {
        range_ /= total;
        low_ += start * range_;
        range_ *= size;
        for (;;) {
            if ((low_ ^ (low_ + range_)) >= kTop) {
                if (range_ >= kBottom) break;
                range_ = (0u - low_) & (kBottom - 1);
            }
            out_->push_back(std::uint8_t(low_ >> 24));
            low_ <<= 8;
            range_ <<= 8;
        }
    }

    // One binary decision: 0 with probability `zeroProbability` out of `scale`.
    void bit(unsigned value, std::uint32_t zeroProbability, std::uint32_t scale) {
        if (value == 0)
            encode(0, zeroProbability, scale);
        else
            encode(zeroProbability, scale - zeroProbability, scale);
    }

    // The four bytes that pin the decoder's code inside the last interval; the block ends here.
    void finish() {
        for (int i = 0; i < 4; ++i) {
            out_->push_back(std::uint8_t(low_ >> 24));
            low_ <<= 8;
        }
    }

private:
    std::vector<std::uint8_t>* out_;
    std::uint32_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
};

}  // namespace rar::ppmd
