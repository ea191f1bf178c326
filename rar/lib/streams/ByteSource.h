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

// A file read at any offset: archive data straight into the caller's buffer in large
// blocks; small reads (a header takes two or three) from one window of the file read
// at once, since under Wine every read is a call into the server.
class FileSource : public ByteSource {
public:
    static constexpr std::size_t kWindowSize = 4096;

    explicit FileSource(const std::string& utf8Path);  // throws RarError(Io)
    explicit FileSource(os::File file);                 // an open file; throws RarError(Io) if not
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override;

private:
    std::size_t readFile(std::uint64_t offset, std::uint8_t* out, std::size_t size);

    os::File file_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> window_;  // the file's bytes from windowOffset_ on
    std::uint64_t windowOffset_ = 0;
};

}  // namespace rar
