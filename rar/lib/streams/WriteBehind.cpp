#include "streams/WriteBehind.h"

#include <algorithm>
#include <cstring>

namespace rar {

WriteBehind::WriteBehind() {
    for (std::size_t i = 0; i < kBufferCount; ++i) free_.push_back(i);
}

WriteBehind::~WriteBehind() {
    {
        Monitor::Lock lock(monitor_);
        stop_ = true;
        dropping_ = true;
    }
    monitor_.notifyAll();
    if (writer_.joinable()) writer_.join();
}

void WriteBehind::begin(DataSink& target) {
    abandon();
    Monitor::Lock lock(monitor_);
    target_ = &target;
    failure_ = nullptr;
    dropping_ = false;
    for (auto& buffer : buffers_)
        if (!buffer) buffer.reset(new std::uint8_t[kBufferSize]);
    // Started with the first entry: a reader that only lists never needs it.
    if (!writer_.joinable()) writer_ = std::thread([this] { run(); });
}

void WriteBehind::rethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

std::uint8_t* WriteBehind::take() {
    if (current_ == kBufferCount) {
        Monitor::Lock lock(monitor_);
        lock.wait([this] { return failure_ || !free_.empty(); });
        rethrowFailure();
        current_ = free_.back();
        free_.pop_back();
        currentSize_ = 0;
    }
    return buffers_[current_].get() + currentSize_;
}

void WriteBehind::handOver(std::size_t size) {
    {
        Monitor::Lock lock(monitor_);
        rethrowFailure();
        filled_.push_back({current_, size});
    }
    current_ = kBufferCount;
    currentSize_ = 0;
    monitor_.notifyAll();
}

void WriteBehind::give(std::size_t size) {
    take();  // a buffer is current from here on
    currentSize_ += size;
    // A part-filled buffer stays: the entry's next bytes, or finish(), complete it.
    if (currentSize_ == kBufferSize) handOver(currentSize_);
}

void WriteBehind::deliver(DataSink& target, const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at < size; at += kSliceSize) target.write(data + at, std::min(kSliceSize, size - at));
}

void WriteBehind::write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        std::uint8_t* to = take();
        std::size_t n = std::min(size, kBufferSize - currentSize_);
        std::memcpy(to, data, n);
        currentSize_ += n;
        data += n;
        size -= n;
        if (currentSize_ == kBufferSize) handOver(currentSize_);
    }
}

void WriteBehind::finish() {
    if (current_ != kBufferCount) {
        bool writerIdle;
        {
            Monitor::Lock lock(monitor_);
            rethrowFailure();
            writerIdle = filled_.empty() && !writing_;
        }
        if (writerIdle && currentSize_ > 0) {
            // Nothing is queued, so handing the last buffer over would only wake the writer
            // to be waited for: two thread switches per file, which is what a small file
            // costs under load. A failure leaves the buffer to abandon() or begin().
            deliver(*target_, buffers_[current_].get(), currentSize_);
            Monitor::Lock lock(monitor_);
            free_.push_back(current_);
            current_ = kBufferCount;
            currentSize_ = 0;
            target_ = nullptr;
            return;
        }
        if (currentSize_ > 0) {
            handOver(currentSize_);
        } else {
            Monitor::Lock lock(monitor_);
            free_.push_back(current_);
            current_ = kBufferCount;
        }
    }
    Monitor::Lock lock(monitor_);
    // After a failure the writer drops what is still queued, so this also ends then,
    // and the target is left alone once it returns.
    lock.wait([this] { return filled_.empty() && !writing_; });
    target_ = nullptr;
    rethrowFailure();
}

void WriteBehind::abandon() {
    Monitor::Lock lock(monitor_);
    if (current_ != kBufferCount) {
        free_.push_back(current_);
        current_ = kBufferCount;
        currentSize_ = 0;
    }
    dropping_ = true;
    // No wake-up: the writer waits for filled buffers, and none came. begin() passes
    // here for every entry, and a woken writer costs two thread switches.
    if (!filled_.empty() || writing_) monitor_.notifyAll();
    lock.wait([this] { return filled_.empty() && !writing_; });
    target_ = nullptr;
}

void WriteBehind::run() {
    Monitor::Lock lock(monitor_);
    for (;;) {
        lock.wait([this] { return stop_ || !filled_.empty(); });
        if (filled_.empty()) return;  // stopping
        Filled next = filled_.front();
        filled_.pop_front();
        if (!dropping_ && !failure_) {
            writing_ = true;
            DataSink* target = target_;
            lock.unlock();
            std::exception_ptr failed;
            try {
                deliver(*target, buffers_[next.buffer].get(), next.size);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.relock();
            writing_ = false;
            if (failed) failure_ = failed;
        }
        free_.push_back(next.buffer);
        monitor_.notifyAll();
    }
}

}  // namespace rar
