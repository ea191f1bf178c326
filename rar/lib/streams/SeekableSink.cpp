#include "streams/SeekableSink.h"

#include "streams/RarError.h"

namespace rar {

void FileOutput::write(const std::uint8_t* data, std::size_t size) {
    if (!file_.write(data, size)) throw RarError(ErrorKind::Io, "cannot write the archive");
    position_ += size;
}

void FileOutput::seek(std::uint64_t offset) {
    if (!file_.seek(offset)) throw RarError(ErrorKind::Io, "cannot write the archive");
    position_ = offset;
}

void FileOutput::close() {
    if (!file_.close()) throw RarError(ErrorKind::Io, "cannot write the archive");
}

}  // namespace rar
