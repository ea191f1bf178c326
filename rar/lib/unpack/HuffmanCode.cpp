#include "HuffmanCode.h"

namespace rar {

void HuffmanCode::build(const std::uint8_t* lengths, std::size_t count) {
    std::array<std::uint16_t, kMaxLength + 1> perLength{};
    for (std::size_t i = 0; i < count; ++i) {
        if (lengths[i] > kMaxLength) throwDamaged("code length out of range");
        ++perLength[lengths[i]];
    }
    perLength[0] = 0;
    std::uint32_t code = 0;
    std::uint16_t index = 0;
    for (int len = 1; len <= kMaxLength; ++len) {
        firstCode_[len] = code;
        firstIndex_[len] = index;
        code += perLength[len];
        index = std::uint16_t(index + perLength[len]);
        if (code > (1u << len)) throwDamaged("over-full code table");
        limit_[len] = code << (kMaxLength - len);
        code <<= 1;
    }
    symbols_.assign(index, 0);
    std::array<std::uint16_t, kMaxLength + 1> next = firstIndex_;
    for (std::size_t i = 0; i < count; ++i)
        if (lengths[i] != 0) symbols_[next[lengths[i]]++] = std::uint16_t(i);

    quick_.fill(0);
    for (int len = 1; len <= kQuickBits; ++len) {
        for (std::uint32_t k = 0; k < perLength[len]; ++k) {
            std::uint32_t c = firstCode_[len] + k;
            std::uint16_t entry = std::uint16_t(symbols_[firstIndex_[len] + k] << 4 | len);
            std::uint32_t span = 1u << (kQuickBits - len);
            std::uint32_t startAt = c << (kQuickBits - len);
            for (std::uint32_t j = 0; j < span; ++j) quick_[startAt + j] = entry;
        }
    }
}

int HuffmanCode::decodeLong(BitInput& in, std::uint32_t bits) const {
    for (int len = kQuickBits + 1; len <= kMaxLength; ++len) {
        if (bits < limit_[len]) {
            std::uint32_t offset = (bits >> (kMaxLength - len)) - firstCode_[len];
            in.skip(len);
            return symbols_[firstIndex_[len] + offset];
        }
    }
    throwDamaged("invalid code");
}

}  // namespace rar
