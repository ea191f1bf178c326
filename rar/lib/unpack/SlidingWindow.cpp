#include "SlidingWindow.h"

#include <algorithm>
#include <cstring>

#include "Unpacker.h"

namespace rar {

SlidingWindow::SlidingWindow(std::size_t size, std::size_t minimum) {
    std::size_t n = 1;
    while (n < std::max(size, minimum)) n <<= 1;
    data_.assign(n, 0);  // a match reaching before the first byte reads zeros
    mask_ = n - 1;
}

void SlidingWindow::copyMatch(std::size_t distance, std::size_t length) {
    if (distance == 0 || distance > data_.size()) throwDamaged("match distance out of range");
    std::size_t dst = std::size_t(written_) & mask_;
    std::size_t src = (std::size_t(written_) - distance) & mask_;
    std::uint8_t* d = data_.data();
    if (dst + length <= data_.size() && src + length <= data_.size()) {
        if (distance >= length) {
            std::memcpy(d + dst, d + src, length);
        } else {
            for (std::size_t i = 0; i < length; ++i) d[dst + i] = d[src + i];  // overlapping: repeats
        }
    } else {
        for (std::size_t i = 0; i < length; ++i) d[(dst + i) & mask_] = d[(src + i) & mask_];
    }
    written_ += length;
}

void SlidingWindow::copyOut(std::uint64_t from, std::size_t length, std::uint8_t* out) const {
    std::size_t start = std::size_t(from) & mask_;
    std::size_t first = std::min(length, data_.size() - start);
    std::memcpy(out, data_.data() + start, first);
    std::memcpy(out + first, data_.data(), length - first);
}

void SlidingWindow::startEntry(DataSink& sink, std::uint64_t size) {
    sink_ = &sink;
    flushed_ = written_;  // what a previous entry decoded beyond its end is not output
    end_ = written_ + size;
}

void SlidingWindow::emit(std::uint64_t from, std::uint64_t to) {
    to = std::min(to, end_);
    while (from < to) {
        std::size_t start = std::size_t(from) & mask_;
        std::size_t n = std::size_t(std::min<std::uint64_t>(to - from, data_.size() - start));
        if (sink_) sink_->write(data_.data() + start, n);
        from += n;
    }
}

void SlidingWindow::flushTo(std::uint64_t position) {
    position = std::min(position, written_);
    if (position <= flushed_) return;
    emit(flushed_, position);
    flushed_ = position;
}

void SlidingWindow::writeReplacement(const std::uint8_t* data, std::size_t size) {
    std::uint64_t usable = flushed_ < end_ ? end_ - flushed_ : 0;
    if (sink_ && usable > 0) sink_->write(data, std::size_t(std::min<std::uint64_t>(size, usable)));
    flushed_ += size;
}

}  // namespace rar
