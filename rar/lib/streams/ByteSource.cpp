#include "streams/ByteSource.h"

#include <cstring>

#include "streams/RarError.h"

namespace rar {

std::size_t MemorySource::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    if (offset >= size_) return 0;
    std::size_t n = std::min<std::uint64_t>(size, size_ - offset);
    std::memcpy(out, data_ + offset, n);
    return n;
}

FileSource::FileSource(const std::filesystem::path& path) {
    file_.open(path, std::ios::binary);
    if (!file_) throw RarError(ErrorKind::Io, "cannot open the archive");
    file_.seekg(0, std::ios::end);
    size_ = std::uint64_t(file_.tellg());
    file_.seekg(0);
}

std::size_t FileSource::readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    if (offset >= size_) return 0;
    if (offset != position_) {
        file_.clear();
        file_.seekg(std::streamoff(offset));
        position_ = offset;
    }
    file_.read(reinterpret_cast<char*>(out), std::streamsize(size));
    auto got = std::size_t(file_.gcount());
    position_ += got;
    if (got < size) {
        if (file_.bad()) throw RarError(ErrorKind::Io, "cannot read the archive");
        file_.clear();
    }
    return got;
}

}  // namespace rar
