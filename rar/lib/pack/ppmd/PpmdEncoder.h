// The PPMd variant H encoder of RAR's PPM blocks: the mirror of ppmd::ModelH on the same
// context model (unpack/ppmd/ContextModel), so both learn alike, with the range encoder that
// inverts the decoder's. It writes block headers (a new model, or going on with the current one)
// and coded bytes; what the bytes mean (the escape byte and what follows it) is the caller's.
#pragma once

#include <cstdint>
#include <vector>

#include "pack/ppmd/RangeEncoder.h"
#include "unpack/ppmd/ContextModel.h"

namespace rar::ppmd {

class PpmdEncoder {
public:
    explicit PpmdEncoder(std::vector<std::uint8_t>& out) : out_(&out), coder_(out) {}
    // Where the header and coded bytes go from now on (appended).
    void redirect(std::vector<std::uint8_t>& out) {
        out_ = &out;
        coder_.redirect(out);
    }

    // Header of a block that starts a new model of `memoryMb` (1..256) and `maxOrder`
    // (2..16, or 16 + 3k up to 64); `escape` >= 0 also writes an escape byte. Throws
    // std::bad_alloc when the model's memory cannot be had.
    void startNewModel(unsigned memoryMb, unsigned maxOrder, int escape = -1);
    // Header of a block that goes on with the current model.
    void startSameModel(int escape = -1);
    void encode(std::uint8_t symbol);
    void encode(const std::vector<std::uint8_t>& data) {
        for (std::uint8_t b : data) encode(b);
    }
    // Writes the coder's last bytes; the block ends here.
    void finishBlock() { coder_.finish(); }

    // The flags byte's code for a maximum order; std::invalid_argument for orders it cannot hold.
    static unsigned orderCode(unsigned maxOrder);

private:
    void encodeAfterEscape(std::uint8_t symbol);

    std::vector<std::uint8_t>* out_;
    RangeEncoder coder_;
    ContextModel model_;
    // A symbol is ruled out in the current escape chain when its entry equals maskRound_.
    std::uint8_t masked_[256] = {};
    std::uint8_t maskRound_ = 0;
};

}  // namespace rar::ppmd
