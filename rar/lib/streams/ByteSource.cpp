#include "streams/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "streams/RarError.h"

namespace rar {

std::size_t MemorySource::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    if (offset >= size_) return 0;
    std::size_t n = std::min<std::uint64_t>(size, size_ - offset);
    std::memcpy(out, data_ + offset, n);
    return n;
}

FileSource::FileSource(const std::string& utf8Path) : FileSource(os::File::openForReading(utf8Path)) {}

FileSource::FileSource(os::File file) : file_(std::move(file)) {
    if (!file_.isOpen() || !file_.size(size_)) throw RarError(ErrorKind::Io, "cannot open the archive");
}

std::size_t FileSource::readFile(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    if (!file_.readAt(offset, out, size, got)) throw RarError(ErrorKind::Io, "cannot read the archive");
    return got;
}

std::size_t FileSource::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    if (offset >= size_) return 0;
    if (size > kWindowSize / 2) return readFile(offset, out, size);
    const bool inWindow = offset >= windowOffset_ && offset + size <= windowOffset_ + window_.size();
    // A window that ends at the file's end answers reads that run past it too.
    const bool windowAtEnd = windowOffset_ + window_.size() == size_ && offset >= windowOffset_;
    if (!inWindow && !windowAtEnd) {
        window_.resize(kWindowSize);
        window_.resize(readFile(offset, window_.data(), kWindowSize));
        windowOffset_ = offset;
    }
    const std::size_t at = std::size_t(offset - windowOffset_);
    const std::size_t n = std::min(size, window_.size() - at);
    std::memcpy(out, window_.data() + at, n);
    return n;
}

}  // namespace rar
