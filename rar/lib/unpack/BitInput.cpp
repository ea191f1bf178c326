#include "BitInput.h"

namespace rar {

void BitInput::refill() {
    begin_ = 0;
    end_ = input_ ? input_->read(buffer_.data(), buffer_.size()) : 0;
}

void BitInput::fill() {
    while (count_ <= 56) {
        if (begin_ == end_) refill();
        std::uint64_t byte = 0;
        if (begin_ < end_) {
            byte = buffer_[begin_++];
        } else if (padBytes_ < (std::uint64_t(1) << 40)) {
            ++padBytes_;  // zeros past the end, counted
        }
        bits_ |= byte << (56 - count_);
        count_ += 8;
    }
}

}  // namespace rar
