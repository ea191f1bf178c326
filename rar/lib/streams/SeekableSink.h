#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "os/File.h"
#include "streams/DataSink.h"

namespace rar {

// An output that can go back over what it wrote: the archive writer rewrites each
// file header once the data's CRC is known.
class SeekableSink : public DataSink {
public:
    virtual std::uint64_t position() const = 0;
    virtual void seek(std::uint64_t offset) = 0;
};

// An archive made in memory.
class MemoryOutput : public SeekableSink {
public:
    void write(const std::uint8_t* data, std::size_t size) override {
        if (position_ + size > bytes.size()) bytes.resize(std::size_t(position_ + size));
        std::copy(data, data + size, bytes.begin() + std::ptrdiff_t(position_));
        position_ += size;
    }
    std::uint64_t position() const override { return position_; }
    void seek(std::uint64_t offset) override { position_ = offset; }
    std::vector<std::uint8_t> bytes;

private:
    std::uint64_t position_ = 0;
};

// An archive written to a file, made empty first; write errors throw RarError(Io).
class FileOutput : public SeekableSink {
public:
    explicit FileOutput(const std::string& utf8Path) : file_(os::File::create(utf8Path)) {}
    bool isOpen() const { return file_.isOpen(); }
    void write(const std::uint8_t* data, std::size_t size) override;
    std::uint64_t position() const override { return position_; }
    void seek(std::uint64_t offset) override;
    // Closes the file; throws when the system reports that data did not reach it.
    void close();

private:
    os::File file_;
    std::uint64_t position_ = 0;
};

}  // namespace rar
