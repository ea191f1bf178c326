#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Unpacker.h"

namespace rar {

// Reads a packed stream most significant bit first. Up to 32 bits can be looked at
// before they are consumed. Past the end of the input it yields zero bits but counts
// them, so a decoder can tell a runaway stream from a complete one (overrun()).
class BitInput {
public:
    BitInput() : buffer_(kBufferSize) {}

    // Starts reading a new entry's bytes; bits still buffered from the previous entry
    // are dropped (every entry's packed data starts on a byte boundary).
    void setInput(PackedInput& input) {
        input_ = &input;
        bits_ = 0;
        count_ = 0;
        begin_ = end_ = 0;
        padBytes_ = 0;
    }

    // The next n bits (1..32) without consuming them.
    std::uint32_t peek(int n) {
        if (count_ < n) fill();
        return std::uint32_t(bits_ >> (64 - n));
    }
    void skip(int n) {
        if (count_ < n) fill();
        bits_ <<= n;
        count_ -= n;
    }
    std::uint32_t read(int n) {
        std::uint32_t v = peek(n);
        skip(n);
        return v;
    }
    std::uint8_t readByte() { return std::uint8_t(read(8)); }

    void alignToByte() { skip(count_ & 7); }

    // True once a consumed bit came from past the end of the input.
    bool overrun() const { return std::uint64_t(count_) < padBytes_ * 8; }
    // Whether at least n (1..56) bits of real input, not padding, remain unconsumed.
    bool hasRealBits(int n) {
        if (count_ < n) fill();
        return std::int64_t(count_) - std::int64_t(padBytes_ * 8) >= n;
    }
    // True when every real byte of the input has been consumed (aligned reads only).
    bool atEnd() {
        if (count_ < 8) fill();
        return std::uint64_t(count_) <= padBytes_ * 8;
    }

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    void fill();
    void refill();

    PackedInput* input_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0, end_ = 0;
    std::uint64_t bits_ = 0;  // left-aligned
    int count_ = 0;           // valid bits in bits_
    std::uint64_t padBytes_ = 0;
};

}  // namespace rar
