#include "AudioChannel20.h"

#include <cstdlib>

namespace rar {

std::uint8_t AudioChannel20::decode(std::uint8_t error, int& lastChange) {
    ++count_;
    change_[3] = change_[2];
    change_[2] = change_[1];
    change_[1] = lastChange_ - change_[0];
    change_[0] = lastChange_;
    const int other = lastChange;
    int predicted = 8 * lastByte_ + weight_[0] * change_[0] + weight_[1] * change_[1] + weight_[2] * change_[2] +
                    weight_[3] * change_[3] + weight_[4] * other;
    predicted = (predicted >> 3) & 0xFF;
    const int byte = (predicted - error) & 0xFF;

    // How each weight nudged one step up or down would have done on this byte.
    const int scaled = int(std::int8_t(error)) * 8;
    const int inputs[5] = {change_[0], change_[1], change_[2], change_[3], other};
    errorSum_[0] += unsigned(std::abs(scaled));
    for (int i = 0; i < 5; ++i) {
        errorSum_[1 + 2 * i] += unsigned(std::abs(scaled - inputs[i]));
        errorSum_[2 + 2 * i] += unsigned(std::abs(scaled + inputs[i]));
    }

    lastChange_ = std::int8_t(byte - lastByte_);
    lastChange = lastChange_;
    lastByte_ = byte;
    if ((count_ & 0x1F) == 0) adapt();
    return std::uint8_t(byte);
}

void AudioChannel20::adapt() {
    int best = 0;
    for (int i = 1; i < 11; ++i)
        if (errorSum_[i] < errorSum_[best]) best = i;
    for (unsigned& sum : errorSum_) sum = 0;
    if (best == 0) return;
    int& weight = weight_[(best - 1) / 2];
    if (best % 2 == 1) {
        if (weight >= -16) --weight;
    } else {
        if (weight < 16) ++weight;
    }
}

}  // namespace rar
