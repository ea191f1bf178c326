#pragma once
// Packed data handed out from a span of the fuzzer's input, as much as asked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "unpack/Unpacker.h"

class SpanInput : public rar::PackedInput {
public:
    SpanInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t read(std::uint8_t* out, std::size_t size) override {
        std::size_t n = std::min(size, size_ - pos_);
        if (n) std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return n;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
