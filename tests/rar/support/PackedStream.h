#pragma once
// Hand-made packed streams for decoder tests: a most-significant-bit-first writer and
// the packed input that hands its bytes to a decoder.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "unpack/Unpacker.h"

namespace rartest {

class BitWriter {
public:
    BitWriter& bits(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= std::uint8_t(0x80 >> (used_ % 8));
            ++used_;
        }
        return *this;
    }
    BitWriter& byte(std::uint8_t b) { return bits(b, 8); }
    BitWriter& repeat(std::uint32_t value, int count, int times) {
        for (int i = 0; i < times; ++i) bits(value, count);
        return *this;
    }
    std::vector<std::uint8_t> done() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

class MemoryInput : public rar::PackedInput {
public:
    explicit MemoryInput(std::vector<std::uint8_t> b) : bytes_(std::move(b)) {}
    std::size_t read(std::uint8_t* out, std::size_t size) override {
        std::size_t n = std::min(size, bytes_.size() - pos_);
        if (n > 0) std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace rartest
