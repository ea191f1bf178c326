#include "PpmdDecoder.h"

#include <cstring>
#include <new>

namespace rar::ppmd {

namespace {
constexpr int kFlagNewModel = 0x20;
constexpr int kFlagEscape = 0x40;
constexpr int kOrderMask = 0x1F;
}  // namespace

bool ModelH::startBlock(ByteIn& in, int& escapeChar) {
    usable_ = false;
    const bool hadModel = haveModel_;
    haveModel_ = false;
    int flags = in.readByte();
    if (flags < 0) return false;
    int memoryMb = 0;
    if (flags & kFlagNewModel) {
        memoryMb = in.readByte();
        if (memoryMb < 0) return false;
        ++memoryMb;
    }
    if (flags & kFlagEscape) {
        int e = in.readByte();
        if (e < 0) return false;
        escape_ = e;
    }
    escapeChar = escape_;

    if (flags & kFlagNewModel) {
        // The low five bits hold the order less one; past 16 each step counts three (up to 64).
        unsigned order = unsigned(flags & kOrderMask) + 1;
        if (order == 1) return false;
        if (order > 16) order = 16 + (order - 16) * 3;
        try {
            model_.start(std::uint32_t(memoryMb) << 20, order);
        } catch (const std::bad_alloc&) {
            model_.release();
            return false;
        }
    } else if (!hadModel) {
        return false;
    }
    if (!coder_.start(in)) return false;
    usable_ = haveModel_ = true;
    return true;
}

void ModelH::reset() {
    usable_ = haveModel_ = false;
    escape_ = kDefaultEscape;
}

void ModelH::release() {
    reset();
    model_.release();
}

int ModelH::fail() {
    usable_ = haveModel_ = false;
    return -1;
}

void ModelH::newMaskRound() {
    if (++maskRound_ == 0) {
        std::memset(masked_, 0, sizeof masked_);
        maskRound_ = 1;
    }
}

void ModelH::maskAll(const Context* c) {
    const SymbolState* s = model_.statsOf(c);
    for (unsigned i = 0; i < c->numStats; ++i) masked_[s[i].symbol] = maskRound_;
}

int ModelH::decodeSymbol() {
    // Past the end of the input the coder reads zeros: the symbol it was decoding then is still
    // given out, the next call fails.
    if (!usable_ || coder_.ended()) return fail();

    Context* c = model_.current();
    if (c->numStats != 1) {
        SymbolState* s = model_.statsOf(c);
        const std::uint32_t total = c->summFreq;
        const std::uint32_t count = coder_.threshold(total);
        std::uint32_t high = s->freq;
        if (count < high) {
            coder_.consume(0, high);
            int symbol = s->symbol;
            model_.firstSymbolHit(s);
            return symbol;
        }
        for (unsigned i = 1; i < c->numStats; ++i) {
            ++s;
            high += s->freq;
            if (high > count) {
                coder_.consume(high - s->freq, s->freq);
                int symbol = s->symbol;
                model_.laterSymbolHit(s);
                return symbol;
            }
        }
        if (count >= total) return fail();
        coder_.consume(high, total - high);
        model_.allSymbolsMissed();
        newMaskRound();
        maskAll(c);
    } else {
        std::uint16_t& probability = model_.singleSymbolProbability();
        if (coder_.bit(probability, ContextModel::kBinScale) == 0) {
            int symbol = c->single()->symbol;
            model_.singleSymbolHit(probability);
            return symbol;
        }
        model_.singleSymbolMissed(probability);
        newMaskRound();
        masked_[c->single()->symbol] = maskRound_;
    }

    // Escapes: shorter contexts, each without the symbols already ruled out.
    SymbolState* candidates[256];
    for (;;) {
        const unsigned numMasked = model_.current()->numStats;
        if (!model_.escapeToSuffix(numMasked)) return fail();
        c = model_.current();
        // A shorter context holds every symbol of a longer one; a model where it does not is not
        // one the archiver built, and the escape estimate below would index out of its table.
        if (c->numStats < numMasked) return fail();
        SymbolState* s = model_.statsOf(c);
        std::uint32_t high = 0;
        unsigned n = 0;
        for (unsigned i = 0; i < c->numStats; ++i) {
            if (masked_[s[i].symbol] != maskRound_) {
                high += s[i].freq;
                candidates[n++] = &s[i];
            }
        }
        std::uint32_t escapeFreq = 0;
        EscapeEstimator* estimator = model_.escapeEstimate(numMasked, escapeFreq);
        const std::uint32_t total = high + escapeFreq;
        const std::uint32_t count = coder_.threshold(total);
        if (count < high) {
            unsigned k = 0;
            std::uint32_t sum = candidates[0]->freq;
            while (sum <= count) sum += candidates[++k]->freq;
            SymbolState* hit = candidates[k];
            coder_.consume(sum - hit->freq, hit->freq);
            int symbol = hit->symbol;
            model_.maskedSymbolHit(estimator, hit);
            return symbol;
        }
        if (count >= total) return fail();
        coder_.consume(high, total - high);
        ContextModel::maskedSymbolsMissed(estimator, total);
        for (unsigned k = 0; k < n; ++k) masked_[candidates[k]->symbol] = maskRound_;
    }
}

}  // namespace rar::ppmd
