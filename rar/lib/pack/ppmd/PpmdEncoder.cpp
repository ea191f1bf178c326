/*
 * Codes bytes as PPMd variant H on a ContextModel that learns after every decision, as the
 * decoder's does. A symbol is first coded against the current context. On a miss an escape is
 * coded, and encodeAfterEscape walks shorter contexts, leaving out symbols already ruled out via
 * masked_, until one holds it. A block header from startNewModel or startSameModel must come
 * before encode, since each restarts the range coder.
 */
#include "pack/ppmd/PpmdEncoder.h"

#include <cstring>
#include <stdexcept>

namespace rar::ppmd {

namespace {
constexpr unsigned kFlagPpm = 0x80, kFlagNewModel = 0x20, kFlagEscape = 0x40;
}  // namespace

unsigned PpmdEncoder::orderCode(unsigned maxOrder) {
    if (maxOrder >= 2 && maxOrder <= 16) return maxOrder - 1;
    // Orders 2..16 give codes 1..15; for example 19 gives 16 and 64 gives 31, while 17 or 18
    // throws.
    if (maxOrder > 16 && maxOrder <= 64 && (maxOrder - 16) % 3 == 0) return 15 + (maxOrder - 16) / 3;
    throw std::invalid_argument("PPMd encoder: no code for this maximum order");
}

void PpmdEncoder::startNewModel(unsigned memoryMb, unsigned maxOrder, int escape) {
    if (memoryMb < 1 || memoryMb > 256) throw std::invalid_argument("PPMd encoder: model size out of range");
    const unsigned code = orderCode(maxOrder);
    // The model is started before any header byte goes out, so a throw here appends nothing.
    model_.start(std::uint32_t(memoryMb) << 20, maxOrder);
    out_->push_back(std::uint8_t(kFlagPpm | kFlagNewModel | (escape >= 0 ? kFlagEscape : 0) | code));
    // The size is stored less one, so 1..256 fits one byte.
    out_->push_back(std::uint8_t(memoryMb - 1));
    if (escape >= 0) out_->push_back(std::uint8_t(escape));
    coder_.start();
}

void PpmdEncoder::startSameModel(int escape) {
    out_->push_back(std::uint8_t(kFlagPpm | (escape >= 0 ? kFlagEscape : 0)));
    if (escape >= 0) out_->push_back(std::uint8_t(escape));
    coder_.start();
}

void PpmdEncoder::encode(std::uint8_t symbol) {
    Context* c = model_.current();
    if (c->numStats != 1) {
        SymbolState* s = model_.statsOf(c);
        const std::uint32_t total = c->summFreq;
        if (s->symbol == symbol) {
            coder_.encode(0, s->freq, total);
            model_.firstSymbolHit(s);
            return;
        }
        // low is the running sum of frequencies. For example, with frequencies 5, 3, 2 and total
        // 12, the third symbol is coded as (8, 2, 12), and a miss takes the rest, (10, total - 10,
        // 12).
        std::uint32_t low = s->freq;
        for (unsigned i = 1; i < c->numStats; ++i) {
            ++s;
            if (s->symbol == symbol) {
                coder_.encode(low, s->freq, total);
                model_.laterSymbolHit(s);
                return;
            }
            low += s->freq;
        }
        coder_.encode(low, total - low, total);
        model_.allSymbolsMissed();
        // maskRound_ wraps to 0 after 255 rounds, so the table is cleared; otherwise marks left
        // from earlier rounds could match again.
        if (++maskRound_ == 0) {
            std::memset(masked_, 0, sizeof masked_);
            maskRound_ = 1;
        }
        s = model_.statsOf(c);
        for (unsigned i = 0; i < c->numStats; ++i) masked_[s[i].symbol] = maskRound_;
    } else {
        std::uint16_t& probability = model_.singleSymbolProbability();
        const unsigned miss = c->single()->symbol != symbol;
        // A miss (1) codes the escape from this single-symbol context.
        coder_.bit(miss, probability, ContextModel::kBinScale);
        if (!miss) return model_.singleSymbolHit(probability);
        model_.singleSymbolMissed(probability);
        if (++maskRound_ == 0) {
            std::memset(masked_, 0, sizeof masked_);
            maskRound_ = 1;
        }
        masked_[c->single()->symbol] = maskRound_;
    }
    encodeAfterEscape(symbol);
}

// Shorter contexts, each without the symbols already ruled out, until one holds the symbol.
void PpmdEncoder::encodeAfterEscape(std::uint8_t symbol) {
    for (;;) {
        const unsigned numMasked = model_.current()->numStats;
        // A symbol that no shorter context holds means the model and the input disagree.
        if (!model_.escapeToSuffix(numMasked)) throw std::logic_error("PPMd encoder: symbol not in the model");
        Context* c = model_.current();
        if (c->numStats < numMasked) throw std::logic_error("PPMd encoder: shorter context with fewer symbols");
        SymbolState* s = model_.statsOf(c);
        // high sums the unmasked frequencies; low is their sum before the hit.
        std::uint32_t high = 0, low = 0;
        SymbolState* hit = nullptr;
        for (unsigned i = 0; i < c->numStats; ++i) {
            if (masked_[s[i].symbol] == maskRound_) continue;
            if (s[i].symbol == symbol) {
                hit = &s[i];
                low = high;
            }
            high += s[i].freq;
        }
        std::uint32_t escapeFreq = 0;
        EscapeEstimator* estimator = model_.escapeEstimate(numMasked, escapeFreq);
        const std::uint32_t total = high + escapeFreq;
        if (hit) {
            coder_.encode(low, hit->freq, total);
            model_.maskedSymbolHit(estimator, hit);
            return;
        }
        // The escape takes the top part, above every unmasked symbol.
        coder_.encode(high, escapeFreq, total);
        ContextModel::maskedSymbolsMissed(estimator, total);
        // This context's symbols are ruled out before the next shorter one is tried.
        for (unsigned i = 0; i < c->numStats; ++i) masked_[s[i].symbol] = maskRound_;
    }
}

}  // namespace rar::ppmd
