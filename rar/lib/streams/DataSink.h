#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rar {

// Receives an entry's extracted bytes in order.
class DataSink {
public:
    virtual ~DataSink() = default;
    virtual void write(const std::uint8_t* data, std::size_t size) = 0;
};

class VectorSink : public DataSink {
public:
    void write(const std::uint8_t* data, std::size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
    }
    std::vector<std::uint8_t> bytes;
};

}  // namespace rar
