#pragma once
#include <cstdint>

namespace rar {

// One channel of the 2.0 format's multimedia mode: the stream carries, per sample
// byte, the error of an adaptive linear prediction from the channel's last byte, its
// last changes and the last change of any channel. The weights adapt every 32 bytes
// towards the one that would have erred least.
class AudioChannel20 {
public:
    // The sample byte for the coded `error`; `lastChange` is the byte-to-byte change of
    // the previous byte of any channel, and receives this byte's change.
    std::uint8_t decode(std::uint8_t error, int& lastChange);

private:
    void adapt();

    int weight_[5] = {};
    int change_[4] = {};  // this channel's last change and its differences
    int lastChange_ = 0;
    int lastByte_ = 0;
    unsigned count_ = 0;
    unsigned errorSum_[11] = {};  // summed errors of the prediction and its variations
};

}  // namespace rar
