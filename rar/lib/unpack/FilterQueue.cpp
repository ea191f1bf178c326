#include "FilterQueue.h"

#include <algorithm>
#include <cstring>

#include "streams/Crc32.h"
#include "streams/RarError.h"
#include "Unpacker.h"

namespace rar {
namespace {

constexpr std::size_t kMaxPrograms = 1024;
constexpr std::size_t kMaxPending = 8192;
constexpr std::uint32_t kMaxGlobalData = 0x2000 - 0x40;

// MSB-first reader over a record's bytes; reading past the end marks it damaged.
class RecordReader {
public:
    RecordReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint32_t bits(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            std::size_t byte = bitPos_ >> 3;
            if (byte >= size_) throwDamaged("filter record too short");
            v = v << 1 | ((data_[byte] >> (7 - (bitPos_ & 7))) & 1);
            ++bitPos_;
        }
        return v;
    }
    // The records' variable-length numbers: a 2-bit selector, then 4, 8, 16 or 32 bits.
    std::uint32_t number() {
        switch (bits(2)) {
        case 0:
            return bits(4);
        case 1: {
            std::uint32_t v = bits(8);
            if (v >= 16) return v;
            return 0xFFFFFF00u | v << 4 | bits(4);
        }
        case 2:
            return bits(16);
        default:
            return bits(32);
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t bitPos_ = 0;
};

FilterKind identify(const std::vector<std::uint8_t>& code) {
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < code.size(); ++i) sum ^= code[i];
    if (code.empty() || sum != code[0]) throwDamaged("filter program fails its check byte");
    struct Known {
        std::uint32_t size, crc;
        FilterKind kind;
    };
    static const Known kKnown[] = {
        {53, 0xAD576887u, FilterKind::X86Calls},  {57, 0x3CD7E57Eu, FilterKind::X86CallsAndJumps},
        {120, 0x3769893Fu, FilterKind::Itanium},  {29, 0x0E06077Du, FilterKind::Delta},
        {149, 0x1C2C5DC8u, FilterKind::Rgb},      {216, 0xBC85E701u, FilterKind::Audio},
    };
    std::uint32_t crc = Crc32::of(code.data(), code.size());
    for (const auto& k : kKnown)
        if (k.size == code.size() && k.crc == crc) return k.kind;
    throw RarError(ErrorKind::UnsupportedMethod, "unsupported filter program in the compressed data");
}

}  // namespace

void FilterQueue::clear() {
    programs_.clear();
    pending_.clear();
    lastProgram_ = 0;
}

void FilterQueue::addRecord(std::uint8_t flags, const std::uint8_t* data, std::size_t size, std::uint64_t position) {
    RecordReader r(data, size);
    std::size_t number = lastProgram_;
    if (flags & 0x80) {
        std::uint32_t n = r.number();
        if (n == 0) {
            clear();  // a record numbered 0 starts the program list anew with its own program
            number = 0;
        } else {
            number = n - 1;
        }
        if (number > programs_.size()) throwDamaged("filter record refers to an unknown program");
        lastProgram_ = number;
    }
    if (number > programs_.size()) throwDamaged("filter record refers to an unknown program");
    const bool newProgram = number == programs_.size();

    Pending p{};
    p.start = position + r.number();
    if (flags & 0x40) p.start += 258;
    if (flags & 0x20)
        p.length = r.number();
    else
        p.length = newProgram ? 0 : programs_[number].lastLength;
    if (p.length > kFilterBlockLimit) throwDamaged("filter block too large");
    if (flags & 0x10) {
        std::uint32_t mask = r.bits(7);
        for (int i = 0; i < 7; ++i)
            if (mask & (1u << i)) p.parameters.registers[i] = r.number();
    }
    if (newProgram) {
        std::uint32_t codeSize = r.number();
        if (codeSize == 0 || codeSize > 0x10000) throwDamaged("filter program size out of range");
        std::vector<std::uint8_t> code(codeSize);
        for (auto& b : code) b = std::uint8_t(r.bits(8));
        if (programs_.size() >= kMaxPrograms) throwDamaged("too many filter programs");
        programs_.push_back(Program{identify(code)});
    }
    Program& program = programs_[number];
    ++program.usage;
    program.lastLength = p.length;
    if (flags & 0x08) {
        // Data for the program's global area; the standard filters do not read it.
        std::uint32_t globalSize = r.number();
        if (globalSize > kMaxGlobalData) throwDamaged("filter data too large");
        for (std::uint32_t i = 0; i < globalSize; ++i) r.bits(8);
    }
    if (pending_.size() >= kMaxPending) throwDamaged("too many pending filters");
    p.kind = program.kind;
    pending_.push_back(p);
}

const std::vector<std::uint8_t>& FilterQueue::runFirst(const std::uint8_t* block, std::uint64_t fileStart) {
    Pending f = pending_.front();
    pending_.pop_front();
    in_.assign(block, block + f.length);
    out_.assign(f.length, 0);
    for (;;) {
        f.parameters.fileOffset = f.start - fileStart;
        runStandardFilter(f.kind, f.parameters, in_.data(), f.length, out_.data());
        // A second filter on the same block works on the first one's output.
        if (pending_.empty() || pending_.front().start != f.start || pending_.front().length != f.length) break;
        f = pending_.front();
        pending_.pop_front();
        in_.swap(out_);
        std::fill(out_.begin(), out_.end(), 0);
    }
    return out_;
}

void FilterQueue::dropBefore(std::uint64_t position) {
    while (!pending_.empty() && pending_.front().start < position) pending_.pop_front();
}

}  // namespace rar
