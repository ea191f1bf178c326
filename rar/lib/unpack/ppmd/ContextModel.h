// The PPMd variant H context model: a tree of contexts (the last 1..maxOrder bytes), each with
// the symbols seen after it and their counts, escape estimation (SEE) for contexts whose symbols
// were all ruled out, and a separate adaptive probability for contexts with a single symbol.
//
// The model only predicts and learns; a coder drives it. Per symbol the coder asks the current
// context, codes the symbol or an escape, tells the model what happened through one of the
// *Hit / *Miss calls, and on an escape climbs to a shorter context with `escapeToSuffix`. The
// decoder and the encoder (pack/ppmd) share this code, so both learn the same way.
#pragma once

#include <cstdint>

#include "UnitHeap.h"

namespace rar::ppmd {

constexpr unsigned kMaxOrder = 64;

struct SymbolState {
    std::uint8_t symbol;
    std::uint8_t freq;
    std::uint16_t successorLow;    // context (or text position) that follows this symbol
    std::uint16_t successorHigh;
    std::uint32_t successor() const { return successorLow | std::uint32_t(successorHigh) << 16; }
    void setSuccessor(std::uint32_t v) {
        successorLow = std::uint16_t(v);
        successorHigh = std::uint16_t(v >> 16);
    }
};

struct Context {
    std::uint16_t numStats;
    std::uint16_t summFreq;        // with numStats == 1 the single state lives here instead
    std::uint32_t stats;
    std::uint32_t suffix;
    SymbolState* single() { return reinterpret_cast<SymbolState*>(&summFreq); }
};
static_assert(sizeof(SymbolState) == 6 && sizeof(Context) == kUnitBytes);

// Adaptive estimate of the escape count for one class of contexts.
struct EscapeEstimator {
    std::uint16_t summ;
    std::uint8_t shift;
    std::uint8_t count;
};

class ContextModel {
public:
    static constexpr unsigned kMaxFreq = 124;
    static constexpr unsigned kBinScale = 1u << 14;   // total of a single-symbol context's coding

    // Allocates `memoryBytes` (std::bad_alloc when that fails) and starts an empty model.
    void start(std::uint32_t memoryBytes, unsigned maxOrder);
    void release() { heap_.release(); }
    bool started() const { return heap_.reserved(); }

    Context* current() const { return heap_.as<Context>(minContext_); }
    SymbolState* statsOf(const Context* c) const { return heap_.as<SymbolState>(c->stats); }

    // Contexts with several symbols: the first listed symbol, a later one, or none of them.
    void firstSymbolHit(SymbolState* s);
    void laterSymbolHit(SymbolState* s);
    void allSymbolsMissed();

    // A context with one symbol: the probability (out of kBinScale) that it is that symbol.
    std::uint16_t& singleSymbolProbability();
    void singleSymbolHit(std::uint16_t& probability);
    void singleSymbolMissed(std::uint16_t& probability);

    // After an escape: moves to the nearest shorter context with more than `numMasked` symbols;
    // false when there is none (an escape from the order-0 context: the data is not valid).
    bool escapeToSuffix(unsigned numMasked);
    // In a context reached by escaping: the estimator and the escape count to code with.
    EscapeEstimator* escapeEstimate(unsigned numMasked, std::uint32_t& escapeFreq);
    void maskedSymbolHit(EscapeEstimator* estimator, SymbolState* s);
    static void maskedSymbolsMissed(EscapeEstimator* estimator, std::uint32_t total) {
        estimator->summ = std::uint16_t(estimator->summ + total);
    }

private:
    void restart();
    void nextContext();
    void updateModel();
    std::uint32_t createSuccessors(bool skipFound);
    void rescale();
    Context* contextAt(std::uint32_t offset) const { return heap_.as<Context>(offset); }

    UnitHeap heap_;
    unsigned maxOrder_ = 0;
    std::uint32_t minContext_ = 0;
    std::uint32_t maxContext_ = 0;
    SymbolState* found_ = nullptr;
    unsigned orderFall_ = 0;
    unsigned initEsc_ = 0;
    unsigned prevSuccess_ = 0;
    unsigned hiBitsFlag_ = 0;
    std::int32_t runLength_ = 0;
    std::int32_t initRunLength_ = 0;

    EscapeEstimator estimators_[25][16];
    EscapeEstimator order0Estimator_;
    std::uint16_t singleSymbolProb_[128][64];
};

}  // namespace rar::ppmd
