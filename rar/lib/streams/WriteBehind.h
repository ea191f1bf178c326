#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "streams/DataSink.h"
#include "streams/Monitor.h"

namespace rar {

// The second stage of an extraction: what is written here reaches the target sink
// (checksum and file write) on a thread of its own, while the caller reads, decrypts
// and decodes the next bytes. Bytes travel in a few large buffers, in order; a
// producer that can fill a buffer itself (stored data) takes one and gives it back
// filled, without a copy. One entry at a time: begin(), writes, finish().
class WriteBehind : public DataSink {
public:
    // Buffers change hands a megabyte at a time; the target gets them in slices that
    // stay in the processor's cache between the checksum and the write's copy. Under
    // Wine every write is a call through its layers: 256 KiB slices took 0.11 s where
    // 64 KiB ones took 0.125-0.13 s for 314 MB with the reads and decryption beside
    // them; a whole megabyte per write was no faster.
    static constexpr std::size_t kBufferSize = std::size_t(1) << 20;
    static constexpr std::size_t kSliceSize = std::size_t(256) << 10;
    static constexpr std::size_t kBufferCount = 4;

    WriteBehind();
    ~WriteBehind() override;
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Starts an entry whose bytes go to target. Anything left of an entry that was
    // not finished (its producer failed) has been dropped by then.
    void begin(DataSink& target);
    // Where the next bytes go in a buffer, room() bytes of it free; waits for a
    // buffer to come free. Rethrows the target's failure.
    std::uint8_t* take();
    std::size_t room() const { return kBufferSize - currentSize_; }
    // Adds `size` bytes written into the buffer from take(); a full buffer is handed over.
    void give(std::size_t size);
    // Copies into the buffers; for producers with their own (compressed data).
    void write(const std::uint8_t* data, std::size_t size) override;
    // Hands over what is buffered and waits until the target has received it all; the
    // last buffer goes to the target on the caller's thread when the writer is idle.
    // Rethrows the target's failure.
    void finish();
    // Ends the entry without finishing it: what has not reached the target is dropped.
    void abandon();

private:
    struct Filled {
        std::size_t buffer;
        std::size_t size;
    };
    void run();
    void rethrowFailure();  // under the lock
    void handOver(std::size_t size);
    static void deliver(DataSink& target, const std::uint8_t* data, std::size_t size);  // in slices

    std::array<std::unique_ptr<std::uint8_t[]>, kBufferCount> buffers_;
    Monitor monitor_;
    std::vector<std::size_t> free_;
    std::deque<Filled> filled_;
    bool writing_ = false;  // the writer holds a buffer
    bool stop_ = false;
    bool dropping_ = false;  // the entry was abandoned: filled buffers go back unwritten
    DataSink* target_ = nullptr;
    std::exception_ptr failure_;
    // The buffer the producer fills, and how far.
    std::size_t current_ = kBufferCount;
    std::size_t currentSize_ = 0;
    std::thread writer_;
};

}  // namespace rar
