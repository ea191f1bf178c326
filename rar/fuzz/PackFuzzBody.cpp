#include "PackFuzzBody.h"

#include "SpanInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "pack/EntryEncoder.h"
#include "pack/ppmd/PpmEntryEncoder.h"
#include "streams/DataSink.h"
#include "unpack/Unpacker.h"

namespace {

// Encodes one entry in two writes, so the encoder sees data arrive in pieces.
template <class Encoder>
std::vector<std::uint8_t> encodeInTwo(Encoder& encoder, const std::vector<std::uint8_t>& entry) {
    std::vector<std::uint8_t> packed;
    const std::size_t half = entry.size() / 2;
    if constexpr (std::is_same_v<Encoder, rar::ppmd::PpmEntryEncoder>) {
        if (entry.empty()) return packed;
        encoder.startEntry(entry.data(), entry.size(), packed);
    }
    encoder.write(entry.data(), half, packed);
    encoder.write(entry.data() + half, entry.size() - half, packed);
    encoder.finishEntry(packed);
    return packed;
}

}  // namespace

void fuzzPackOnce(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 4;
    if (size < kHeader) return;
    const int method = 1 + data[0] % 5;
    const bool solid = (data[1] & 1) != 0;
    const int copies = 1 + ((data[1] >> 1) & 7);
    const bool ppmAlone = (data[1] & 0x10) != 0;
    std::vector<std::uint8_t> all;
    for (int c = 0; c < copies; ++c) {
        all.insert(all.end(), data + kHeader, data + size);
        if (size > kHeader) all[all.size() - 1 - std::size_t(c) * 7 % (size - kHeader)] ^= std::uint8_t(c + 1);
    }
    const std::size_t cut = std::min<std::size_t>(std::size_t(data[2]) | std::size_t(data[3]) << 8, all.size());
    const std::vector<std::uint8_t> entries[2] = {{all.begin(), all.begin() + std::ptrdiff_t(cut)},
                                                  {all.begin() + std::ptrdiff_t(cut), all.end()}};

    // One encoder per method and kind of archive, and one decoder for the whole run: their
    // tables are large, and an entry that is not solid must not be touched by whatever came
    // before it.
    static std::unique_ptr<rar::EntryEncoder> encoders[5][2];
    static const auto decoder = rar::makeUnpacker(29, rar::Pack29::kDictionarySize);
    auto& archiveEncoder = encoders[method - 1][solid];
    if (!archiveEncoder) archiveEncoder = std::make_unique<rar::EntryEncoder>(method, solid);
    rar::ppmd::PpmEntryEncoder ppm({1, 2 + (data[0] >> 3) % 15u, (data[1] & 0x20) ? 3u : 0u});
    for (int i = 0; i < 2; ++i) {
        const bool continued = solid && i > 0 && !ppmAlone;
        std::vector<std::uint8_t> packed;
        if (ppmAlone) {
            packed = encodeInTwo(ppm, entries[i]);
        } else {
            archiveEncoder->startEntry(continued);
            packed = encodeInTwo(*archiveEncoder, entries[i]);
        }
        SpanInput in(packed.data(), packed.size());
        rar::VectorSink out;
        decoder->unpack(in, out, entries[i].size(), continued);
        if (out.bytes != entries[i]) std::abort();
    }
}
