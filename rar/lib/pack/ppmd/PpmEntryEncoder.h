// An entry of format-2.9 compressed data written as one PPM block: the block header with a new
// model and the escape byte, every byte of the entry (a byte equal to the escape byte as the
// escape and 1), and the end of the entry's data (the escape and 2). The entry's data starts
// with the block, so the decoder starts it with the PPM block's header bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pack/ppmd/PpmLevel.h"
#include "pack/ppmd/PpmdEncoder.h"

namespace rar::ppmd {

class PpmEntryEncoder {
public:
    // How much of an entry both orders code when the level names a second one.
    static constexpr std::uint64_t kTrialBytes = std::uint64_t(1) << 20;

    explicit PpmEntryEncoder(PpmLevel level);

    // Starts a new model; the escape byte is the rarest byte of `sample`, the entry's start.
    void startEntry(const std::uint8_t* sample, std::size_t sampleSize, std::vector<std::uint8_t>& out);
    void write(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
    void finishEntry(std::vector<std::uint8_t>& out);

    // The byte that occurs least often in `data` (the lowest such value).
    static std::uint8_t rarestByte(const std::uint8_t* data, std::size_t size);

private:
    void encode(PpmdEncoder& encoder, const std::uint8_t* data, std::size_t size) const;
    void endEntry(PpmdEncoder& encoder) const;
    // Ends the trial: the encoder with the shorter stream so far goes on, its stream is sent.
    void keepSmaller(std::vector<std::uint8_t>& out);

    PpmLevel level_;
    std::vector<std::uint8_t> none_;  // an encoder's output between calls: nothing goes there
    std::vector<std::uint8_t> trialStreams_[2];
    PpmdEncoder encoders_[2] = {PpmdEncoder(none_), PpmdEncoder(none_)};
    PpmdEncoder* active_ = &encoders_[0];
    bool trying_ = false;
    std::uint64_t written_ = 0;
    std::uint8_t escape_ = 0;
};

}  // namespace rar::ppmd
