#include "StandardFilters.h"

#include <cstdlib>
#include <cstring>

#include "Unpacker.h"

namespace rar {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void putLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// Relative call (and jump) targets were made absolute; make them relative again.
void x86(std::uint8_t* d, std::size_t size, std::uint64_t fileOffset, bool jumpsToo) {
    constexpr std::uint32_t kFileSize = 0x1000000;
    if (size < 5) return;
    for (std::size_t i = 0; i + 5 <= size; ++i) {
        if (d[i] != 0xE8 && !(jumpsToo && d[i] == 0xE9)) continue;
        std::uint32_t here = std::uint32_t(fileOffset + i + 1);
        std::uint32_t address = le32(d + i + 1);
        if (address & 0x80000000u) {
            if (here >= 0u - address) putLe32(d + i + 1, address + kFileSize);
        } else if (address < kFileSize) {
            putLe32(d + i + 1, address - here);
        }
        i += 4;
    }
}

// Bit fields of 128-bit instruction bundles, counted from the bundle's lowest bit.
std::uint32_t bundleBits(const std::uint8_t* bundle, unsigned bitPos, unsigned count) {
    std::uint32_t v = le32(bundle + bitPos / 8) >> (bitPos % 8);
    return v & (0xFFFFFFFFu >> (32 - count));
}
void setBundleBits(std::uint8_t* bundle, std::uint32_t value, unsigned bitPos, unsigned count) {
    std::uint8_t* p = bundle + bitPos / 8;
    unsigned shift = bitPos % 8;
    std::uint32_t mask = (0xFFFFFFFFu >> (32 - count)) << shift;
    std::uint32_t v = (le32(p) & ~mask) | ((value << shift) & mask);
    putLe32(p, v);
}

// Branch targets in Itanium code: a bundle's template says which of its three slots hold
// branches; their 20-bit targets, counted in bundles, were made absolute.
void itanium(std::uint8_t* d, std::size_t size, std::uint64_t fileOffset) {
    static const std::uint8_t kBranchSlots[16] = {4, 4, 6, 6, 0, 0, 7, 7, 4, 4, 0, 0, 4, 4, 0, 0};
    std::uint32_t bundleNumber = std::uint32_t(fileOffset >> 4);
    for (std::size_t pos = 0; pos + 21 < size; pos += 16, ++bundleNumber) {
        int type = (d[pos] & 0x1F) - 0x10;
        if (type < 0) continue;
        std::uint8_t slots = kBranchSlots[type];
        for (unsigned slot = 0; slot < 3; ++slot) {
            if (!(slots & (1u << slot))) continue;
            unsigned start = slot * 41 + 5;
            if (bundleBits(d + pos, start + 37, 4) != 5) continue;
            std::uint32_t target = bundleBits(d + pos, start + 13, 20);
            setBundleBits(d + pos, (target - bundleNumber) & 0xFFFFF, start + 13, 20);
        }
    }
}

void delta(const std::uint8_t* in, std::size_t size, std::uint32_t channels, std::uint8_t* out) {
    if (channels == 0 || channels > 1024) throwDamaged("delta filter with a bad channel count");
    std::size_t src = 0;
    for (std::uint32_t c = 0; c < channels; ++c) {
        std::uint8_t last = 0;
        for (std::size_t i = c; i < size; i += channels) out[i] = last = std::uint8_t(last - in[src++]);
    }
}

void rgb(const std::uint8_t* in, std::size_t size, std::uint32_t stride, std::uint32_t redPosition,
         std::uint8_t* out) {
    if (size < 3 || stride < 3 || stride > size || redPosition > 2) throwDamaged("image filter with bad parameters");
    std::size_t src = 0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        std::uint8_t predicted = 0;
        for (std::size_t i = channel; i < size; i += 3) {
            if (i >= stride) {
                // Predict from the pixel above and the one above-left (paeth-like).
                int above = out[i - stride + 3];
                int aboveLeft = out[i - stride];
                int left = predicted;
                int horizontal = std::abs(above - aboveLeft);
                int vertical = std::abs(left - aboveLeft);
                int both = std::abs(above - aboveLeft + left - aboveLeft);
                if (horizontal > vertical || horizontal > both) predicted = std::uint8_t(vertical <= both ? above : aboveLeft);
            }
            predicted = std::uint8_t(predicted - in[src++]);
            out[i] = predicted;
        }
    }
    for (std::size_t i = redPosition; i + 2 < size; i += 3) {
        out[i] = std::uint8_t(out[i] + out[i + 1]);
        out[i + 2] = std::uint8_t(out[i + 2] + out[i + 1]);
    }
}

// Sound samples: each byte was replaced by its difference from an adaptive linear
// prediction over the previous deltas of its channel.
void audio(const std::uint8_t* in, std::size_t size, std::uint32_t channels, std::uint8_t* out) {
    if (channels == 0 || channels > 1024) throwDamaged("audio filter with a bad channel count");
    std::size_t src = 0;
    for (std::uint32_t c = 0; c < channels; ++c) {
        int weight[3] = {};
        int d[3] = {};
        int lastDelta = 0;
        std::uint8_t last = 0;
        unsigned error[7] = {};
        unsigned count = 0;
        for (std::size_t i = c; i < size; i += channels) {
            int residual = std::int8_t(in[src++]);
            d[2] = d[1];
            d[1] = lastDelta - d[0];
            d[0] = lastDelta;
            int prediction = (8 * last + weight[0] * d[0] + weight[1] * d[1] + weight[2] * d[2]) >> 3;
            std::uint8_t value = std::uint8_t(prediction - residual);
            int scaled = residual * 8;
            error[0] += unsigned(std::abs(scaled));
            error[1] += unsigned(std::abs(scaled - d[0]));
            error[2] += unsigned(std::abs(scaled + d[0]));
            error[3] += unsigned(std::abs(scaled - d[1]));
            error[4] += unsigned(std::abs(scaled + d[1]));
            error[5] += unsigned(std::abs(scaled - d[2]));
            error[6] += unsigned(std::abs(scaled + d[2]));
            lastDelta = std::int8_t(std::uint8_t(value - last));
            out[i] = last = value;
            if ((count++ & 0x1F) == 0) {
                int best = 0;
                for (int k = 1; k < 7; ++k)
                    if (error[k] < error[best]) best = k;
                std::memset(error, 0, sizeof error);
                if (best > 0) {
                    int& w = weight[(best - 1) / 2];
                    if (best % 2 == 1) {
                        if (w >= -16) --w;
                    } else if (w < 16) {
                        ++w;
                    }
                }
            }
        }
    }
}

}  // namespace

void runStandardFilter(FilterKind kind, const FilterParameters& p, const std::uint8_t* data, std::size_t size,
                       std::uint8_t* out) {
    const bool split = kind == FilterKind::Delta || kind == FilterKind::Rgb || kind == FilterKind::Audio;
    if (size > (split ? kSplitFilterBlockLimit : kFilterBlockLimit)) throwDamaged("filter block too large");
    switch (kind) {
    case FilterKind::X86Calls:
    case FilterKind::X86CallsAndJumps:
        std::memcpy(out, data, size);
        return x86(out, size, p.fileOffset, kind == FilterKind::X86CallsAndJumps);
    case FilterKind::Itanium:
        std::memcpy(out, data, size);
        return itanium(out, size, p.fileOffset);
    case FilterKind::Delta:
        return delta(data, size, p.registers[0], out);
    case FilterKind::Rgb:
        return rgb(data, size, p.registers[0], p.registers[1], out);
    case FilterKind::Audio:
        return audio(data, size, p.registers[0], out);
    }
}

}  // namespace rar
