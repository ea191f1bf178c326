#include "CipherFuzzBody.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "format/OldCipherInput.h"
#include "streams/CheckedSink.h"
#include "streams/RarError.h"
#include "unpack/Unpacker.h"

namespace {

// Hands out the bytes in pieces of changing size, as archive reads and decoders ask.
class UnevenInput : public rar::PackedInput {
public:
    UnevenInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t read(std::uint8_t* out, std::size_t size) override {
        std::size_t n = std::min({size, size_ - pos_, std::size_t(1) + (step_++ * 7919) % 4099});
        if (n) std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return n;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::size_t step_ = 0;
};

}  // namespace

void fuzzCipherOnce(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    static const int kVersions[] = {13, 15, 20, 26};
    const int version = kVersions[data[0] % 4];
    const std::size_t passwordSize = data[1] % 32;
    if (size < 2 + passwordSize + 2) return;
    const std::string_view password(reinterpret_cast<const char*>(data + 2), passwordSize);
    const std::uint8_t* rest = data + 2 + passwordSize;
    const std::uint32_t unpackedSize = std::uint32_t(rest[0] | rest[1] << 8);
    const std::size_t packed = size - (2 + passwordSize + 2);
    try {
        UnevenInput raw(rest + 2, packed);
        rar::OldCipherInput input(raw, version, password);
        rar::DiscardingSink sink;
        if (version == 13) {
            std::vector<std::uint8_t> buffer(4096);
            while (input.read(buffer.data(), buffer.size()) != 0) {
            }
        } else {
            rar::makeUnpacker(version, 0x10000)->unpack(input, sink, unpackedSize, false);
        }
    } catch (const rar::RarError&) {
    }
}
