/*
 * Supplies one entry's packed bytes from the archive and can decrypt them with AES-CBC.
 * ArchiveRangeInput reads a fixed byte range by offset. DecryptingInput pulls from an inner input
 * and hands out decrypted bytes, keeping one 16-byte block for requests that are not a multiple of
 * the block size.
 */
#include "format/PackedSource.h"

#include <algorithm>
#include <cstring>

#include "streams/RarError.h"

namespace rar {

std::size_t ArchiveRangeInput::read(std::uint8_t* out, std::size_t size) {
    std::size_t n = std::size_t(std::min<std::uint64_t>(size, left_));
    if (n == 0) return 0;
    // A short read inside the entry's range means the archive was cut off, not that the entry
    // ended.
    if (source_.readAt(offset_, out, n) != n) throw RarError(ErrorKind::Truncated, "unexpected end of archive");
    offset_ += n;
    left_ -= n;
    return n;
}

std::size_t DecryptingInput::read(std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    // First what is left of a block decrypted for an earlier, smaller request.
    if (pendingBegin_ < pendingEnd_) {
        std::size_t n = std::min(size, pendingEnd_ - pendingBegin_);
        std::memcpy(out, pending_ + pendingBegin_, n);
        pendingBegin_ += n;
        done += n;
    }
    // Whole blocks straight into the caller's buffer.
    std::size_t whole = (size - done) / 16 * 16;
    while (whole > 0) {
        std::size_t got = 0;
        while (got < whole) {
            std::size_t n = inner_.read(out + done + got, whole - got);
            if (n == 0) break;
            got += n;
        }
        std::size_t usable = got / 16 * 16;
        if (usable != got) {
            // The inner input ended inside a block.
            throw RarError(ErrorKind::Damaged, "damaged archive: encrypted data is not a whole number of blocks");
        }
        aes_.process(out + done, usable);
        done += usable;
        // The inner input ended on a block boundary before the request was met, so the bytes done
        // so far are returned.
        if (got < whole) return done;
        whole = 0;
    }
    // A partial block at the end of the request.
    if (done < size) {
        std::size_t got = 0;
        while (got < 16) {
            std::size_t n = inner_.read(pending_ + got, 16 - got);
            if (n == 0) break;
            got += n;
        }
        if (got == 0) return done;
        if (got != 16)
            throw RarError(ErrorKind::Damaged, "damaged archive: encrypted data is not a whole number of blocks");
        aes_.process(pending_, 16);
        std::size_t n = std::min<std::size_t>(16, size - done);
        std::memcpy(out + done, pending_, n);
        pendingBegin_ = n;
        pendingEnd_ = 16;
        done += n;
    }
    return done;
}

}  // namespace rar
