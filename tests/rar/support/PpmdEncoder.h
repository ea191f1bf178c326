// A PPMd variant H encoder for RAR's PPM blocks, for tests only: the mirror of the library's
// decoder, on the same model code, with a carry-less range encoder. It writes what the decoder
// reads: block headers (new model or going on with the current one) and coded bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "unpack/ppmd/ContextModel.h"

namespace rartest {

class PpmdEncoder {
public:
    explicit PpmdEncoder(std::vector<std::uint8_t>& out) : out_(out) {}

    // Header of a block that starts a new model of `memoryMb` (1..256) and `maxOrder`
    // (2..16, or 16 + 3k up to 64); `escape` >= 0 also writes an escape byte.
    void startNewModel(unsigned memoryMb, unsigned maxOrder, int escape = -1);
    // Header of a block that goes on with the current model.
    void startSameModel(int escape = -1);
    void encode(std::uint8_t symbol);
    void encode(const std::vector<std::uint8_t>& data) {
        for (std::uint8_t b : data) encode(b);
    }
    // Writes the coder's last bytes; the block ends here.
    void finishBlock();

    // The flags byte's code for a maximum order; std::invalid_argument for orders it cannot hold.
    static unsigned orderCode(unsigned maxOrder);

private:
    void startCoder();
    void code(std::uint32_t start, std::uint32_t size, std::uint32_t total);

    std::vector<std::uint8_t>& out_;
    rar::ppmd::ContextModel model_;
    std::uint32_t low_ = 0, range_ = 0;
    std::uint8_t masked_[256] = {};
    std::uint8_t maskRound_ = 0;
};

}  // namespace rartest
