/*
 * Writes one entry as a single PPM block through one of two PpmdEncoders. startEntry picks the
 * escape byte from the sample. It then either starts one model straight into `out`, or starts both
 * orders into private trial streams. write feeds both encoders until kTrialBytes of input have
 * gone in, then keepSmaller sends the shorter stream and only that encoder goes on. Calls run
 * startEntry, any number of writes, then finishEntry.
 */
#include "pack/ppmd/PpmEntryEncoder.h"

#include <algorithm>

namespace rar::ppmd {

namespace {
// What follows the escape byte in a PPM block.
constexpr std::uint8_t kEndOfEntry = 2;
constexpr std::uint8_t kLiteralEscape = 1;
}  // namespace

PpmEntryEncoder::PpmEntryEncoder(PpmLevel level) : level_(level) {}

std::uint8_t PpmEntryEncoder::rarestByte(const std::uint8_t* data, std::size_t size) {
    std::size_t counts[256] = {};
    for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
    // min_element returns the first smallest count, so ties go to the lowest byte value; an empty
    // sample leaves every count zero and picks byte 0.
    return std::uint8_t(std::min_element(counts, counts + 256) - counts);
}

void PpmEntryEncoder::startEntry(const std::uint8_t* sample, std::size_t sampleSize, std::vector<std::uint8_t>& out) {
    escape_ = rarestByte(sample, sampleSize);
    written_ = 0;
    trying_ = level_.otherOrder != 0;
    active_ = &encoders_[0];
    if (!trying_) {
        active_->redirect(out);
        active_->startNewModel(level_.memoryMb, level_.maxOrder, escape_);
        // Between calls an encoder writes into none_, so `out` is touched only inside a call that
        // is given it.
        active_->redirect(none_);
        return;
    }
    const unsigned orders[2] = {level_.maxOrder, level_.otherOrder};
    for (int i = 0; i < 2; ++i) {
        trialStreams_[i].clear();
        encoders_[i].redirect(trialStreams_[i]);
        encoders_[i].startNewModel(level_.memoryMb, orders[i], escape_);
    }
}

void PpmEntryEncoder::encode(PpmdEncoder& encoder, const std::uint8_t* data, std::size_t size) const {
    for (std::size_t i = 0; i < size; ++i) {
        encoder.encode(data[i]);
        // A data byte equal to the escape is followed by 1, so the decoder can tell it from the
        // end marker (escape then 2).
        if (data[i] == escape_) encoder.encode(kLiteralEscape);
    }
}

void PpmEntryEncoder::endEntry(PpmdEncoder& encoder) const {
    encoder.encode(escape_);
    encoder.encode(kEndOfEntry);
    encoder.finishBlock();
}

void PpmEntryEncoder::keepSmaller(std::vector<std::uint8_t>& out) {
    // On equal sizes encoder 0, the level's maxOrder, is kept.
    const int kept = trialStreams_[1].size() < trialStreams_[0].size() ? 1 : 0;
    active_ = &encoders_[kept];
    out.insert(out.end(), trialStreams_[kept].begin(), trialStreams_[kept].end());
    for (auto& stream : trialStreams_) stream.clear();
    for (auto& encoder : encoders_) encoder.redirect(none_);
    trying_ = false;
}

void PpmEntryEncoder::write(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    if (trying_) {
        // For example, with written_ at 1,048,000 and size 4096, n is 576: the trial fills, and
        // the other 3520 bytes go to the kept encoder below.
        const auto n = std::size_t(std::min<std::uint64_t>(size, kTrialBytes - written_));
        for (auto& encoder : encoders_) encode(encoder, data, n);
        written_ += n;
        data += n;
        size -= n;
        if (written_ < kTrialBytes) return;
        keepSmaller(out);
    }
    active_->redirect(out);
    encode(*active_, data, size);
    active_->redirect(none_);
}

void PpmEntryEncoder::finishEntry(std::vector<std::uint8_t>& out) {
    if (trying_) {
        // An entry shorter than the trial ends both streams completely before they are compared.
        for (auto& encoder : encoders_) endEntry(encoder);
        return keepSmaller(out);
    }
    active_->redirect(out);
    endEntry(*active_);
    active_->redirect(none_);
}

}  // namespace rar::ppmd
