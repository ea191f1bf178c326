#include "ContextModel.h"

#include <utility>

namespace rar::ppmd {

namespace {

constexpr unsigned kIntervalBits = 7;
constexpr unsigned kPeriodBits = 7;

struct StaticTables {
    std::uint8_t estimatorRow[256];     // symbols still possible -> row of the escape estimators
    std::uint8_t suffixSizeColumn[256]; // symbols in the suffix -> column part of a single-symbol context
    std::uint8_t highSymbolFlag[256];   // 8 for bytes from 0x40 up, else 0
    StaticTables() {
        for (unsigned i = 0; i < 256; ++i) {
            suffixSizeColumn[i] = std::uint8_t(i == 0 ? 0 : i == 1 ? 2 : i < 11 ? 4 : 6);
            highSymbolFlag[i] = std::uint8_t(i >= 0x40 ? 8 : 0);
        }
        // Rows 0..2 for one to three symbols, then each row covers one more count than the last.
        unsigned row = 0, left = 1;
        for (unsigned i = 0; i < 256; ++i) {
            if (i < 3) {
                estimatorRow[i] = std::uint8_t(i);
                row = 3;
                continue;
            }
            estimatorRow[i] = std::uint8_t(row);
            if (--left == 0) left = ++row - 2;
        }
    }
};

const StaticTables& tables() {
    static const StaticTables t;
    return t;
}

// Escape counts that a new context inherits, by the probability of its parent's single symbol.
constexpr std::uint8_t kEscapeByProbability[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};
constexpr std::uint16_t kInitialSingleEscape[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3,
                                                   0x64A1, 0x5ABC, 0x6632, 0x6051};

unsigned probabilityMean(unsigned p) { return (p + (1u << (kPeriodBits - 2))) >> kPeriodBits; }

}  // namespace

void ContextModel::start(std::uint32_t memoryBytes, unsigned maxOrder) {
    heap_.reserve(memoryBytes);
    maxOrder_ = maxOrder;
    restart();
    order0Estimator_ = {0, std::uint8_t(kPeriodBits), 64};
}

void ContextModel::restart() {
    heap_.clear();
    orderFall_ = maxOrder_;
    initRunLength_ = -std::int32_t(maxOrder_ < 12 ? maxOrder_ : 12) - 1;
    runLength_ = initRunLength_;
    prevSuccess_ = 0;

    // The order-0 context: every byte once.
    minContext_ = maxContext_ = heap_.takeTopUnit();
    Context* root = current();
    root->suffix = 0;
    root->numStats = 256;
    root->summFreq = 256 + 1;
    root->stats = heap_.takeLowUnits(256 / 2);
    SymbolState* s = statsOf(root);
    for (unsigned i = 0; i < 256; ++i) {
        s[i].symbol = std::uint8_t(i);
        s[i].freq = 1;
        s[i].setSuccessor(0);
    }
    found_ = s;

    for (unsigned freq = 0; freq < 128; ++freq) {
        for (unsigned k = 0; k < 8; ++k) {
            auto p = std::uint16_t(kBinScale - kInitialSingleEscape[k] / (freq + 2));
            for (unsigned m = 0; m < 64; m += 8) singleSymbolProb_[freq][k + m] = p;
        }
    }
    for (unsigned row = 0; row < 25; ++row) {
        for (auto& e : estimators_[row]) {
            e.shift = kPeriodBits - 4;
            e.summ = std::uint16_t((5 * row + 10) << e.shift);
            e.count = 4;
        }
    }
}

// ---- coding outcomes ----

void ContextModel::firstSymbolHit(SymbolState* s) {
    Context* c = current();
    prevSuccess_ = 2u * s->freq > c->summFreq;
    runLength_ = std::int32_t(std::uint32_t(runLength_) + prevSuccess_);
    c->summFreq = std::uint16_t(c->summFreq + 4);
    found_ = s;
    s->freq = std::uint8_t(s->freq + 4);
    if (s->freq > kMaxFreq) rescale();
    nextContext();
}

void ContextModel::laterSymbolHit(SymbolState* s) {
    prevSuccess_ = 0;
    Context* c = current();
    s->freq = std::uint8_t(s->freq + 4);
    c->summFreq = std::uint16_t(c->summFreq + 4);
    found_ = s;
    // Keep the list roughly sorted by count: a symbol that overtakes its neighbour moves up.
    if (s[0].freq > s[-1].freq) {
        std::swap(s[0], s[-1]);
        found_ = s - 1;
        if (found_->freq > kMaxFreq) rescale();
    }
    nextContext();
}

void ContextModel::allSymbolsMissed() {
    prevSuccess_ = 0;
    hiBitsFlag_ = tables().highSymbolFlag[found_->symbol];
}

std::uint16_t& ContextModel::singleSymbolProbability() {
    const StaticTables& t = tables();
    Context* c = current();
    SymbolState* s = c->single();
    hiBitsFlag_ = t.highSymbolFlag[found_->symbol];
    unsigned column = prevSuccess_ + t.suffixSizeColumn[contextAt(c->suffix)->numStats - 1] + hiBitsFlag_ +
                      2 * t.highSymbolFlag[s->symbol] + (runLength_ < 0 ? 0x20 : 0);
    return singleSymbolProb_[s->freq - 1][column];
}

void ContextModel::singleSymbolHit(std::uint16_t& probability) {
    probability = std::uint16_t(probability + (1u << kIntervalBits) - probabilityMean(probability));
    found_ = current()->single();
    if (found_->freq < 128) ++found_->freq;
    prevSuccess_ = 1;
    runLength_ = std::int32_t(std::uint32_t(runLength_) + 1);
    nextContext();
}

void ContextModel::singleSymbolMissed(std::uint16_t& probability) {
    probability = std::uint16_t(probability - probabilityMean(probability));
    initEsc_ = kEscapeByProbability[probability >> 10];
    prevSuccess_ = 0;
}

bool ContextModel::escapeToSuffix(unsigned numMasked) {
    do {
        ++orderFall_;
        std::uint32_t suffix = current()->suffix;
        if (!suffix) return false;
        minContext_ = suffix;
    } while (current()->numStats == numMasked);
    return true;
}

EscapeEstimator* ContextModel::escapeEstimate(unsigned numMasked, std::uint32_t& escapeFreq) {
    Context* c = current();
    if (c->numStats == 256 || !c->suffix) {
        escapeFreq = 1;
        return &order0Estimator_;
    }
    unsigned nonMasked = c->numStats - numMasked;
    // The difference wraps around when the suffix has fewer symbols, as it always has.
    unsigned suffixGrowth = unsigned(contextAt(c->suffix)->numStats) - unsigned(c->numStats);
    EscapeEstimator* e = &estimators_[tables().estimatorRow[nonMasked - 1]]
                                     [(nonMasked < suffixGrowth) + 2 * (c->summFreq < 11u * c->numStats) +
                                      4 * (numMasked > nonMasked) + hiBitsFlag_];
    unsigned r = e->summ >> e->shift;
    e->summ = std::uint16_t(e->summ - r);
    escapeFreq = r + (r == 0);
    return e;
}

void ContextModel::maskedSymbolHit(EscapeEstimator* e, SymbolState* s) {
    if (e->shift < kPeriodBits && --e->count == 0) {
        e->summ = std::uint16_t(e->summ << 1);
        e->count = std::uint8_t(3u << e->shift++);
    }
    found_ = s;
    Context* c = current();
    c->summFreq = std::uint16_t(c->summFreq + 4);
    s->freq = std::uint8_t(s->freq + 4);
    if (s->freq > kMaxFreq) rescale();
    runLength_ = initRunLength_;
    updateModel();
}

// ---- learning ----

void ContextModel::nextContext() {
    std::uint32_t next = found_->successor();
    if (orderFall_ == 0 && next > heap_.textEnd()) {
        minContext_ = maxContext_ = next;
    } else {
        updateModel();
    }
}

// Halves the counts of the current context (keeping the found symbol first), drops symbols whose
// count became zero and gives their share to the escape.
void ContextModel::rescale() {
    Context* c = current();
    SymbolState* stats = statsOf(c);
    for (SymbolState* s = found_; s != stats; --s) std::swap(s[0], s[-1]);

    unsigned escFreq = c->summFreq - stats[0].freq;
    unsigned adder = orderFall_ != 0;
    stats[0].freq = std::uint8_t((stats[0].freq + 4 + adder) >> 1);
    unsigned sumFreq = stats[0].freq;
    const unsigned numStats = c->numStats;
    for (unsigned i = 1; i < numStats; ++i) {
        escFreq -= stats[i].freq;
        stats[i].freq = std::uint8_t((stats[i].freq + adder) >> 1);
        sumFreq += stats[i].freq;
        // Insertion step: keep counts in descending order.
        for (unsigned j = i; j > 0 && stats[j].freq > stats[j - 1].freq; --j) std::swap(stats[j], stats[j - 1]);
    }

    if (stats[numStats - 1].freq == 0) {
        unsigned zeros = 0;
        while (stats[numStats - 1 - zeros].freq == 0) ++zeros;
        escFreq += zeros;
        unsigned left = numStats - zeros;
        c->numStats = std::uint16_t(left);
        if (left == 1) {
            SymbolState only = stats[0];
            do {
                only.freq = std::uint8_t(only.freq - (only.freq >> 1));
                escFreq >>= 1;
            } while (escFreq > 1);
            heap_.freeUnits(c->stats, (numStats + 1) >> 1);
            found_ = c->single();
            *found_ = only;
            return;
        }
        unsigned oldUnits = (numStats + 1) >> 1, newUnits = (left + 1) >> 1;
        if (oldUnits != newUnits) c->stats = heap_.shrink(c->stats, oldUnits, newUnits);
    }
    c->summFreq = std::uint16_t(sumFreq + escFreq - (escFreq >> 1));
    found_ = statsOf(c);
}

// Gives the found symbol a successor context one byte longer, creating it (and the chain of
// contexts up to it that are still text pointers) as needed. 0 when memory ran out.
std::uint32_t ContextModel::createSuccessors(bool skipFound) {
    std::uint32_t c = minContext_;
    const std::uint32_t upBranch = found_->successor();
    const std::uint8_t symbol = found_->symbol;
    SymbolState* pending[kMaxOrder + 1];
    unsigned numPending = 0;
    if (!skipFound) pending[numPending++] = found_;

    while (contextAt(c)->suffix) {
        c = contextAt(c)->suffix;
        Context* ctx = contextAt(c);
        SymbolState* s = ctx->single();
        if (ctx->numStats != 1) {
            s = statsOf(ctx);
            while (s->symbol != symbol) ++s;
        }
        if (s->successor() != upBranch) {
            c = s->successor();
            if (numPending == 0) return c;
            break;
        }
        if (numPending == kMaxOrder + 1) return 0;
        pending[numPending++] = s;
    }

    // The new contexts predict the byte that followed in the text, with a count derived from
    // how often the parent context saw it.
    SymbolState up;
    up.symbol = *heap_.at(upBranch);
    up.setSuccessor(upBranch + 1);
    Context* parent = contextAt(c);
    if (parent->numStats == 1) {
        up.freq = parent->single()->freq;
    } else {
        SymbolState* s = statsOf(parent);
        while (s->symbol != up.symbol) ++s;
        unsigned cf = s->freq - 1u;
        unsigned s0 = parent->summFreq - parent->numStats - cf;
        if (s0 == 0) s0 = 1;   // cannot happen in a consistent model; never divide by zero
        up.freq = std::uint8_t(1 + ((2 * cf <= s0) ? (5 * cf > s0) : ((2 * cf + 3 * s0 - 1) / (2 * s0))));
    }

    do {
        std::uint32_t child = heap_.allocContext();
        if (!child) return 0;
        Context* ctx = contextAt(child);
        ctx->numStats = 1;
        *ctx->single() = up;
        ctx->suffix = c;
        pending[--numPending]->setSuccessor(child);
        c = child;
    } while (numPending != 0);
    return c;
}

void ContextModel::updateModel() {
    const std::uint8_t symbol = found_->symbol;
    const unsigned foundFreq = found_->freq;
    std::uint32_t foundSuccessor = found_->successor();
    Context* minCtx = current();

    // The symbol also becomes a little more likely in the next shorter context.
    if (foundFreq < kMaxFreq / 4 && minCtx->suffix) {
        Context* c = contextAt(minCtx->suffix);
        if (c->numStats == 1) {
            SymbolState* s = c->single();
            if (s->freq < 32) ++s->freq;
        } else {
            SymbolState* s = statsOf(c);
            if (s->symbol != symbol) {
                do ++s; while (s->symbol != symbol);
                if (s[0].freq >= s[-1].freq) {
                    std::swap(s[0], s[-1]);
                    --s;
                }
            }
            if (s->freq < kMaxFreq - 9) {
                s->freq = std::uint8_t(s->freq + 2);
                c->summFreq = std::uint16_t(c->summFreq + 2);
            }
        }
    }

    if (orderFall_ == 0) {
        std::uint32_t next = createSuccessors(true);
        if (!next) return restart();
        minContext_ = maxContext_ = next;
        found_->setSuccessor(next);
        return;
    }

    if (!heap_.appendText(symbol)) return restart();
    std::uint32_t successor = heap_.textEnd();

    if (foundSuccessor) {
        if (foundSuccessor <= successor) {   // still a text position: make it a context
            std::uint32_t created = createSuccessors(false);
            if (!created) return restart();
            foundSuccessor = created;
        }
        if (--orderFall_ == 0) {
            successor = foundSuccessor;
            if (maxContext_ != minContext_) heap_.dropLastText();
        }
    } else {
        found_->setSuccessor(successor);
        foundSuccessor = minContext_;
    }

    // Add the symbol to every longer context that escaped on the way down to this one.
    const unsigned ns = minCtx->numStats;
    const unsigned s0 = minCtx->summFreq - ns - (foundFreq - 1);
    for (std::uint32_t ci = maxContext_; ci != minContext_; ci = contextAt(ci)->suffix) {
        Context* c = contextAt(ci);
        const unsigned ns1 = c->numStats;
        if (ns1 != 1) {
            if ((ns1 & 1) == 0) {
                std::uint32_t grown = heap_.growByOneUnit(c->stats, ns1 >> 1);
                if (!grown) return restart();
                c->stats = grown;
            }
            c->summFreq = std::uint16_t(c->summFreq + (2 * ns1 < ns) +
                                        2 * ((4 * ns1 <= ns) & (c->summFreq <= 8 * ns1)));
        } else {
            std::uint32_t list = heap_.allocUnits(0);
            if (!list) return restart();
            auto* s = heap_.as<SymbolState>(list);
            *s = *c->single();
            c->stats = list;
            s->freq = std::uint8_t(s->freq < kMaxFreq / 4 - 1 ? s->freq * 2 : kMaxFreq - 4);
            c->summFreq = std::uint16_t(s->freq + initEsc_ + (ns > 3));
        }
        std::uint32_t cf = 2 * foundFreq * (c->summFreq + 6u);
        const std::uint32_t sf = s0 + c->summFreq;
        if (cf < 6 * sf) {
            cf = 1 + (cf > sf) + (cf >= 4 * sf);
            c->summFreq = std::uint16_t(c->summFreq + 3);
        } else {
            cf = 4 + (cf >= 9 * sf) + (cf >= 12 * sf) + (cf >= 15 * sf);
            c->summFreq = std::uint16_t(c->summFreq + cf);
        }
        SymbolState* added = statsOf(c) + ns1;
        added->setSuccessor(successor);
        added->symbol = symbol;
        added->freq = std::uint8_t(cf);
        c->numStats = std::uint16_t(ns1 + 1);
    }
    minContext_ = maxContext_ = foundSuccessor;
}

}  // namespace rar::ppmd
