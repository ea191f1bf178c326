#pragma once
#include <cstdint>
#include <vector>

namespace rar {

// Writes bits most significant first, as the RAR decoders read them, onto the end of a
// byte vector that the caller drains between blocks.
class BitOutput {
public:
    explicit BitOutput(std::vector<std::uint8_t>& out) : out_(out) {}

    // The low n (0..24) bits of value.
    void write(std::uint32_t value, int n) {
        bits_ = bits_ << n | (value & ((1u << n) - 1));
        count_ += n;
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(std::uint8_t(bits_ >> count_));
        }
    }

    // Pads with zero bits up to the next byte boundary.
    void alignToByte() {
        if (count_ > 0) write(0, 8 - count_);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

}  // namespace rar
