#include "PpmdEncoder.h"

#include <cstring>
#include <stdexcept>

namespace rartest {

using rar::ppmd::ContextModel;
using rar::ppmd::SymbolState;

namespace {
constexpr std::uint32_t kTop = 1u << 24;
constexpr std::uint32_t kBottom = 1u << 15;
}  // namespace

unsigned PpmdEncoder::orderCode(unsigned maxOrder) {
    if (maxOrder >= 2 && maxOrder <= 16) return maxOrder - 1;
    if (maxOrder > 16 && maxOrder <= 64 && (maxOrder - 16) % 3 == 0) return 15 + (maxOrder - 16) / 3;
    throw std::invalid_argument("PPMd encoder: no code for this maximum order");
}

void PpmdEncoder::startNewModel(unsigned memoryMb, unsigned maxOrder, int escape) {
    out_.push_back(std::uint8_t(0x80 | 0x20 | (escape >= 0 ? 0x40 : 0) | orderCode(maxOrder)));
    out_.push_back(std::uint8_t(memoryMb - 1));
    if (escape >= 0) out_.push_back(std::uint8_t(escape));
    model_.start(std::uint32_t(memoryMb) << 20, maxOrder);
    startCoder();
}

void PpmdEncoder::startSameModel(int escape) {
    out_.push_back(std::uint8_t(0x80 | (escape >= 0 ? 0x40 : 0)));
    if (escape >= 0) out_.push_back(std::uint8_t(escape));
    startCoder();
}

void PpmdEncoder::startCoder() {
    low_ = 0;
    range_ = 0xFFFFFFFFu;
}

void PpmdEncoder::code(std::uint32_t start, std::uint32_t size, std::uint32_t total) {
    range_ /= total;
    low_ += start * range_;
    range_ *= size;
    for (;;) {
        if ((low_ ^ (low_ + range_)) >= kTop) {
            if (range_ >= kBottom) break;
            range_ = (0u - low_) & (kBottom - 1);
        }
        out_.push_back(std::uint8_t(low_ >> 24));
        low_ <<= 8;
        range_ <<= 8;
    }
}

void PpmdEncoder::finishBlock() {
    for (int i = 0; i < 4; ++i) {
        out_.push_back(std::uint8_t(low_ >> 24));
        low_ <<= 8;
    }
}

void PpmdEncoder::encode(std::uint8_t symbol) {
    if (++maskRound_ == 0) {
        std::memset(masked_, 0, sizeof masked_);
        maskRound_ = 1;
    }
    rar::ppmd::Context* c = model_.current();
    if (c->numStats != 1) {
        SymbolState* s = model_.statsOf(c);
        const std::uint32_t total = c->summFreq;
        if (s->symbol == symbol) {
            code(0, s->freq, total);
            model_.firstSymbolHit(s);
            return;
        }
        std::uint32_t low = s->freq;
        for (unsigned i = 1; i < c->numStats; ++i) {
            ++s;
            if (s->symbol == symbol) {
                code(low, s->freq, total);
                model_.laterSymbolHit(s);
                return;
            }
            low += s->freq;
        }
        code(low, total - low, total);
        model_.allSymbolsMissed();
        s = model_.statsOf(c);
        for (unsigned i = 0; i < c->numStats; ++i) masked_[s[i].symbol] = maskRound_;
    } else {
        std::uint16_t& probability = model_.singleSymbolProbability();
        if (c->single()->symbol == symbol) {
            code(0, probability, ContextModel::kBinScale);
            model_.singleSymbolHit(probability);
            return;
        }
        code(probability, ContextModel::kBinScale - probability, ContextModel::kBinScale);
        model_.singleSymbolMissed(probability);
        masked_[c->single()->symbol] = maskRound_;
    }

    for (;;) {
        const unsigned numMasked = model_.current()->numStats;
        if (!model_.escapeToSuffix(numMasked)) throw std::logic_error("PPMd encoder: symbol not in the model");
        c = model_.current();
        if (c->numStats < numMasked) throw std::logic_error("PPMd encoder: shorter context with fewer symbols");
        SymbolState* s = model_.statsOf(c);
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
        auto* estimator = model_.escapeEstimate(numMasked, escapeFreq);
        const std::uint32_t total = high + escapeFreq;
        if (hit) {
            code(low, hit->freq, total);
            model_.maskedSymbolHit(estimator, hit);
            return;
        }
        code(high, escapeFreq, total);
        ContextModel::maskedSymbolsMissed(estimator, total);
        for (unsigned i = 0; i < c->numStats; ++i) masked_[s[i].symbol] = maskRound_;
    }
}

}  // namespace rartest
