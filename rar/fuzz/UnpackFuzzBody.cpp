#include "UnpackFuzzBody.h"

#include "SpanInput.h"

#include <algorithm>
#include <cstring>

#include "streams/CheckedSink.h"
#include "streams/RarError.h"
#include "unpack/Unpacker.h"

namespace {

std::uint32_t le24(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16; }

}  // namespace

void fuzzUnpackOnce(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 11;
    if (size < kHeader) return;
    static const int kVersions[] = {29, 36, 15, 20, 26};
    const int version = kVersions[data[0] % 5];
    const std::size_t dictionary = std::size_t(0x10000) << (data[1] % 7);
    const std::uint32_t firstSize = le24(data + 2) & 0xFFFF;
    const std::size_t packed = size - kHeader;
    const std::size_t split = std::min<std::size_t>(le24(data + 5), packed);
    const std::uint32_t secondSize = le24(data + 8) & 0xFFFF;
    try {
        auto unpacker = rar::makeUnpacker(version, dictionary);
        rar::DiscardingSink sink;
        SpanInput first(data + kHeader, split);
        unpacker->unpack(first, sink, firstSize, false);
        SpanInput second(data + kHeader + split, packed - split);
        unpacker->unpack(second, sink, secondSize, true);
    } catch (const rar::RarError&) {
    }
}
