/*
 * Finds where the archive begins. Offset 0 is checked first; if it holds no marker, the first
 * kMaxArchiveLead bytes are scanned in 64 KiB chunks for the first six marker bytes. Each hit is
 * confirmed by reading the full marker and a main header with a matching CRC straight from the
 * source. A RAR 5.0 marker met during the scan only changes which error is thrown.
 */
#include "format/ArchiveStart.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "format/ArchiveFormat.h"
#include "streams/Crc32.h"
#include "streams/RarError.h"

namespace rar {
namespace {

using namespace format;

bool startsWith(ByteSource& source, std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
    // head holds 8 bytes, so callers pass sizes of at most 8.
    std::uint8_t head[8] = {};
    return source.readAt(offset, head, size) == size && std::memcmp(head, bytes, size) == 0;
}

// A main header right after the marker at `offset`, with a CRC that matches (over the
// whole header or, in old archives that keep a comment in it, over its fixed part).
bool mainHeaderFollows(ByteSource& source, std::uint64_t offset) {
    std::uint8_t base[kBaseHeaderSize];
    const std::uint64_t at = offset + sizeof kMarker;
    if (source.readAt(at, base, sizeof base) != sizeof base) return false;
    // HEAD_SIZE is little-endian at bytes 5 and 6.
    const std::size_t size = std::size_t(base[5] | base[6] << 8);
    if (base[2] != kMainHeader || size < kMainHeaderSize) return false;
    std::vector<std::uint8_t> header(size);
    if (source.readAt(at, header.data(), size) != size) return false;
    const std::uint16_t stored = std::uint16_t(header[0] | header[1] << 8);
    auto crcOver = [&](std::size_t n) { return std::uint16_t(Crc32::of(header.data() + 2, n - 2) & 0xFFFF); };
    return crcOver(size) == stored || crcOver(kMainHeaderSize) == stored;
}

}  // namespace

std::uint64_t findArchiveStart(ByteSource& source) {
    // Only six bytes are compared, so a RAR 5.0 file also starts at 0 and the reader then rejects
    // it with its own message.
    if (startsWith(source, 0, kMarker, 6) || startsWith(source, 0, kMarkerRar14, sizeof kMarkerRar14)) return 0;

    constexpr std::size_t kChunk = 64 * 1024;
    // Each read takes 7 bytes past the chunk, so a marker that starts near the chunk's end is
    // still complete in the buffer.
    constexpr std::size_t kOverlap = sizeof kMarkerRar5 - 1;  // a marker may straddle two chunks
    const std::uint64_t limit = std::min(source.size(), kMaxArchiveLead);
    std::vector<std::uint8_t> chunk(kChunk + kOverlap);
    bool sawRar5 = false;
    for (std::uint64_t base = 0; base < limit; base += kChunk) {
        const std::size_t got = source.readAt(base, chunk.data(), chunk.size());
        // Candidates start before the limit; their last bytes may lie past it.
        const std::size_t starts = std::size_t(std::min<std::uint64_t>(kChunk, limit - base));
        for (std::size_t i = 0; i < starts && i + 6 <= got; ++i) {
            // memchr jumps i straight to the next byte that could begin a marker.
            const void* hit = std::memchr(chunk.data() + i, kMarker[0], starts - i);
            if (!hit) break;
            i = std::size_t(static_cast<const std::uint8_t*>(hit) - chunk.data());
            if (i + 6 > got || std::memcmp(chunk.data() + i, kMarker, 6) != 0) continue;
            const std::uint64_t offset = base + i;
            if (startsWith(source, offset, kMarker, sizeof kMarker) && mainHeaderFollows(source, offset))
                return offset;
            if (startsWith(source, offset, kMarkerRar5, sizeof kMarkerRar5)) sawRar5 = true;
        }
    }
    if (sawRar5) throw RarError(ErrorKind::UnsupportedFormat, "RAR 5.0 archives are not supported");
    throw RarError(ErrorKind::NotRarArchive, "not a RAR archive");
}

}  // namespace rar
