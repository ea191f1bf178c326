#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/File.h"

namespace rar {

// Random-access input of an archive.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads up to `size` bytes at `offset`; returns how many were available.
    virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit MemorySource(const std::vector<std::uint8_t>& bytes)
        : MemorySource(bytes.data(), bytes.size()) {}
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A file read at any offset without a buffer of its own: archive data is read in
// large blocks, headers in a few small reads each.
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& utf8Path);  // throws RarError(Io)
    explicit FileSource(os::File file);                 // an open file; throws RarError(Io) if not
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override;

private:
    os::File file_;
    std::uint64_t size_ = 0;
};

}  // namespace rar
