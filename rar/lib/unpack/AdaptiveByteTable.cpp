#include "AdaptiveByteTable.h"

#include <utility>

namespace rar {

void AdaptiveByteTable::reset(int first, int step, int limit) {
    for (int i = 0; i < 256; ++i) {
        byte_[i] = std::uint8_t(first + step * i);
        count_[i] = 0;
        firstWithCount_[i] = 0;
    }
    limit_ = limit;
}

void AdaptiveByteTable::rescale() {
    for (int i = 0; i < 256; ++i) {
        count_[i] = std::uint8_t(7 - i / 32);
        firstWithCount_[i] = 0;
    }
    for (int c = 0; c < 7; ++c) firstWithCount_[c] = std::uint16_t((7 - c) * 32);
}

std::uint8_t AdaptiveByteTable::take(unsigned index) {
    index &= 0xFF;
    if (count_[index] >= limit_) rescale();
    const std::uint8_t count = count_[index];
    // The entry trades places with the first entry of its count, which then counts one
    // use more and so ends the band of the next higher count.
    const unsigned front = firstWithCount_[count]++ & 0xFF;
    const std::uint8_t byte = byte_[index];
    byte_[index] = byte_[front];
    count_[index] = count_[front];
    byte_[front] = byte;
    count_[front] = std::uint8_t(count + 1);
    return byte;
}

}  // namespace rar
