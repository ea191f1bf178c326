#include "PackFuzzBody.h"

#include "SpanInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pack/Pack29.h"
#include "streams/DataSink.h"
#include "unpack/Unpacker.h"

namespace {

}  // namespace

void fuzzPackOnce(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 4;
    if (size < kHeader) return;
    const int method = 1 + data[0] % 5;
    const bool solid = (data[1] & 1) != 0;
    const int copies = 1 + ((data[1] >> 1) & 7);
    std::vector<std::uint8_t> all;
    for (int c = 0; c < copies; ++c) {
        all.insert(all.end(), data + kHeader, data + size);
        if (size > kHeader) all[all.size() - 1 - std::size_t(c) * 7 % (size - kHeader)] ^= std::uint8_t(c + 1);
    }
    const std::size_t cut = std::min<std::size_t>(std::size_t(data[2]) | std::size_t(data[3]) << 8, all.size());
    const std::vector<std::uint8_t> entries[2] = {{all.begin(), all.begin() + std::ptrdiff_t(cut)},
                                                  {all.begin() + std::ptrdiff_t(cut), all.end()}};

    // One encoder per method and one decoder for the whole run: their tables are large,
    // and an entry that is not solid must not be touched by whatever came before it.
    static std::unique_ptr<rar::Pack29> encoders[5];
    static const auto decoder = rar::makeUnpacker(29, rar::Pack29::kDictionarySize);
    if (!encoders[method - 1]) encoders[method - 1] = std::make_unique<rar::Pack29>(method);
    rar::Pack29& encoder = *encoders[method - 1];
    for (int i = 0; i < 2; ++i) {
        const bool continued = solid && i > 0;
        std::vector<std::uint8_t> packed;
        encoder.startEntry(continued);
        // Two writes, so the encoder's lookahead sees data arrive in pieces.
        const std::size_t half = entries[i].size() / 2;
        encoder.write(entries[i].data(), half, packed);
        encoder.write(entries[i].data() + half, entries[i].size() - half, packed);
        encoder.finishEntry(packed);
        SpanInput in(packed.data(), packed.size());
        rar::VectorSink out;
        decoder->unpack(in, out, entries[i].size(), continued);
        if (out.bytes != entries[i]) std::abort();
    }
}
