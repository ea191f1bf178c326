#pragma once
#include <cstdint>

#include "streams/Crc32.h"
#include "streams/DataSink.h"

namespace rar {

// Passes bytes on to another sink while computing their CRC-32 and counting them.
class CheckedSink : public DataSink {
public:
    explicit CheckedSink(DataSink& inner) : inner_(inner) {}
    void write(const std::uint8_t* data, std::size_t size) override {
        crc_.update(data, size);
        count_ += size;
        inner_.write(data, size);
    }
    std::uint32_t crc() const { return crc_.value(); }
    std::uint64_t count() const { return count_; }

private:
    DataSink& inner_;
    Crc32 crc_;
    std::uint64_t count_ = 0;
};

// Drops what it receives: decoding a skipped entry of a solid archive only keeps the
// decoder's state for the entries after it.
class DiscardingSink : public DataSink {
public:
    void write(const std::uint8_t*, std::size_t) override {}
};

}  // namespace rar
