#include "pack/X86Filter.h"

#include <cstring>

namespace rar {
namespace {

// The standard program's bytes (57 bytes, CRC-32 0x3CD7E57E), by which every decoder
// recognises the call-and-jump filter and runs its own code for it.
constexpr std::uint8_t kProgram[57] = {
    0x84, 0x1B, 0x01, 0x28, 0x11, 0x10, 0x69, 0x80, 0x80, 0x00, 0x00, 0x0D, 0x13, 0xA1, 0x01,
    0xC6, 0x89, 0xD2, 0x80, 0xAC, 0x97, 0x62, 0x85, 0x5C, 0xC9, 0x05, 0xC9, 0x2F, 0x81, 0x48,
    0xC8, 0xAA, 0x98, 0x18, 0x95, 0x72, 0x88, 0x81, 0xAA, 0xC9, 0x5B, 0x00, 0x20, 0xAB, 0x6A,
    0x03, 0x35, 0x58, 0x11, 0xA2, 0x48, 0x21, 0xB0, 0x12, 0x91, 0xF4, 0xB8,
};
// Targets are taken as offsets into a program image of this size.
constexpr std::uint32_t kImageSize = 0x1000000;

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void putLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// MSB-first bits into whole bytes, with the records' variable-length numbers.
class RecordBits {
public:
    void put(std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (count_ % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= std::uint8_t(0x80 >> (count_ % 8));
            ++count_;
        }
    }
    void number(std::uint32_t v) {
        if (v < 16) {
            put(0, 2), put(v, 4);
        } else if (v < 256) {
            put(1, 2), put(v, 8);
        } else if (v < 0x10000) {
            put(2, 2), put(v, 16);
        } else {
            put(3, 2), put(v, 32);
        }
    }
    std::vector<std::uint8_t> bytes;

private:
    std::size_t count_ = 0;
};

}  // namespace

bool X86Filter::covers(std::uint64_t fileOffset, std::size_t size) { return fileOffset + size <= kImageSize; }

bool X86Filter::suits(const std::uint8_t* head, std::size_t size) {
    if (size >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) return true;
    return size >= 64 && head[0] == 'M' && head[1] == 'Z';
}

void X86Filter::encode(std::uint8_t* block, std::size_t size, std::uint32_t fileOffset) {
    if (size < 5 || !covers(fileOffset, size)) return;
    // The decoder scans the same opcode bytes (they are left as they are) and skips the
    // four bytes after each, so both sides see the same instructions.
    for (std::size_t i = 0; i + 5 <= size; ++i) {
        if (block[i] != 0xE8 && block[i] != 0xE9) continue;
        const std::uint32_t here = fileOffset + std::uint32_t(i) + 1;
        const std::uint32_t relative = le32(block + i + 1);
        const std::uint32_t absolute = relative + here;
        // Targets inside the image become their offset; those past its end become negative
        // values that the decoder moves up by the image size; others stay as they are.
        // (Within the image's first 16 MiB, which is all that is filtered, this is one to one.)
        if (absolute < kImageSize)
            putLe32(block + i + 1, absolute);
        else if (relative < kImageSize && here >= kImageSize - relative)
            putLe32(block + i + 1, relative - kImageSize);
        i += 4;
    }
}

std::vector<std::uint8_t> X86Filter::record(bool first, std::uint32_t length, std::uint32_t lastLength) {
    RecordBits r;
    std::uint8_t flags = 0;
    if (first) {
        flags |= 0x80;  // a program number follows: 0 starts the list anew with this program
        r.number(0);
    }
    r.number(0);  // the block starts where the record is read
    if (first || length != lastLength) {
        flags |= 0x20;
        r.number(length);
    }
    if (first) {
        r.number(sizeof kProgram);
        for (std::uint8_t b : kProgram) r.put(b, 8);
    }
    std::vector<std::uint8_t> out;
    const std::size_t size = r.bytes.size();
    if (size <= 6) {
        out.push_back(std::uint8_t(flags | (size - 1)));
    } else if (size < 7 + 256) {
        out.push_back(std::uint8_t(flags | 6));
        out.push_back(std::uint8_t(size - 7));
    } else {
        out.push_back(std::uint8_t(flags | 7));
        out.push_back(std::uint8_t(size >> 8));
        out.push_back(std::uint8_t(size));
    }
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    return out;
}

}  // namespace rar
