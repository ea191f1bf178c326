#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "streams/DataSink.h"

namespace rar {

// The dictionary of an LZ decoder: a ring of the most recent output that matches copy
// from. It also hands the decoded bytes of the current entry to its sink, never more
// than the entry's declared size, so every decoder honours the size the same way.
// Decoders call flushIfFull() before each symbol: the ring never overwrites bytes
// that have not been handed out.
class SlidingWindow {
public:
    // Longest single write a decoder makes between two flushIfFull() calls.
    static constexpr std::size_t kMaxStep = 0x1000;

    // The size is rounded up to a power of two, at least `minimum`.
    explicit SlidingWindow(std::size_t size, std::size_t minimum = 0x40000);

    std::size_t size() const { return data_.size(); }
    std::uint64_t position() const { return written_; }  // bytes decoded since the start

    void put(std::uint8_t byte) { data_[std::size_t(written_++) & mask_] = byte; }
    // Repeats `length` bytes from `distance` back; throws RarError(Damaged) for a
    // distance of 0 or beyond the ring.
    void copyMatch(std::size_t distance, std::size_t length);
    std::uint8_t at(std::uint64_t position) const { return data_[std::size_t(position) & mask_]; }
    // Copies decoded bytes [from, from + length) out of the ring.
    void copyOut(std::uint64_t from, std::size_t length, std::uint8_t* out) const;

    // Output of one entry: the next `size` bytes from the current position go to sink.
    void startEntry(DataSink& sink, std::uint64_t size);
    std::uint64_t entryEnd() const { return end_; }
    bool entryComplete() const { return written_ >= end_; }
    std::uint64_t flushedTo() const { return flushed_; }
    // Hands out decoded bytes up to `position` (at most the decoded ones).
    void flushTo(std::uint64_t position);
    void flush() { flushTo(written_); }
    // Hands out bytes that replace the ring's bytes from flushedTo() on (a filter's
    // output), cut at the entry's end.
    void writeReplacement(const std::uint8_t* data, std::size_t size);
    // Room left before the ring would overwrite bytes not yet handed out.
    std::size_t room() const { return data_.size() - std::size_t(written_ - flushed_); }
    void flushIfFull() {
        if (room() < kMaxStep) flush();
    }

private:
    void emit(std::uint64_t from, std::uint64_t to);

    std::vector<std::uint8_t> data_;
    std::size_t mask_;
    std::uint64_t written_ = 0;
    std::uint64_t flushed_ = 0;
    std::uint64_t end_ = 0;
    DataSink* sink_ = nullptr;
};

}  // namespace rar
