// The PPM blocks of RAR 2.9 compression: the block header, the model (PPMd variant H) and the
// range decoder, turning the block's bytes back into literal bytes. The escape byte and what
// follows it (end of block, new tables, filters, matches) are the block loop's business.
#pragma once

#include <cstdint>

#include "ByteIn.h"
#include "ContextModel.h"
#include "RangeDecoder.h"

namespace rar::ppmd {

class ModelH {
public:
    static constexpr int kDefaultEscape = 2;
    static constexpr unsigned kMaxMemoryMb = 256;

    // Reads the block header at the current (byte-aligned) position of `in`: the flags byte with
    // its top bit (the "PPM block" bit) included, the model size in MB when a new model starts
    // (flag 0x20, with the maximum order in the low 5 bits), the escape byte (flag 0x40), then the
    // range decoder's start. Without a new model the current one goes on. `escapeChar` receives
    // the escape byte in force, which stays until a header sets another. False when the header is
    // not valid, the input ends, there is no model to go on with or the memory cannot be had; the
    // model is then unusable until a header starts a new one. `in` is read by decodeSymbol until
    // the next call.
    bool startBlock(ByteIn& in, int& escapeChar);

    // The next byte, or -1 when the data is not valid or ends too early (then unusable as above).
    int decodeSymbol();

    // Forgets the model and the escape byte: the start of an entry that is not solid.
    void reset();

    // Frees the model's memory (reset() keeps it for the next model of the same size).
    void release();

private:
    int fail();
    void maskAll(const Context* c);
    void newMaskRound();

    ContextModel model_;
    RangeDecoder coder_;
    bool usable_ = false;      // a block is started and nothing went wrong since
    bool haveModel_ = false;   // a model that a header without a new model may go on with
    int escape_ = kDefaultEscape;
    // A symbol is ruled out in the current escape chain when its entry equals maskRound_.
    std::uint8_t masked_[256] = {};
    std::uint8_t maskRound_ = 0;
};

}  // namespace rar::ppmd
