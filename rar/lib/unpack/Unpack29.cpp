#include "Unpack29.h"

#include <algorithm>
#include <cstring>

#include "LzTables.h"

namespace rar {
namespace {

// The window is never smaller than this, so a filter block always fits beside the
// bytes still to be handed out.
constexpr std::size_t kMinimumWindow = std::size_t(1) << 20;

}  // namespace

Unpack29::Unpack29(std::size_t dictionarySize) : window_(dictionarySize, kMinimumWindow) {}

void Unpack29::resetState() {
    std::memset(oldDistances_, 0, sizeof oldDistances_);
    std::memset(lengths_, 0, sizeof lengths_);
    lastDistance_ = lastLength_ = 0;
    lowDistance_ = lowDistanceRepeats_ = 0;
    needTables_ = true;
    ppmBlock_ = false;
    escape_ = 2;
    ppm_.reset();
    filters_.clear();
}

void Unpack29::unpack(PackedInput& in, DataSink& out, std::uint64_t unpackedSize, bool solid) {
    if (!solid) resetState();
    bits_.setInput(in);
    window_.startEntry(out, unpackedSize);
    fileStart_ = window_.position();
    filters_.dropBefore(fileStart_);
    if (unpackedSize == 0) return;
    if (needTables_) readTables();
    while (!window_.entryComplete()) {
        if (window_.room() < SlidingWindow::kMaxStep) {
            flushOutput();
            if (window_.room() < SlidingWindow::kMaxStep) throwDamaged("filter block does not fit the window");
        }
        if (!(ppmBlock_ ? decodePpm() : decodeLz())) break;
        if (bits_.overrun()) throwDamaged("the data ends too early");
    }
    if (window_.entryComplete()) {
        try {
            readEndMarker();
        } catch (const RarError&) {
            // The entry itself is complete (its CRC decides); whatever followed it was
            // not a marker, so the next entry of a solid archive must bring tables.
            needTables_ = true;
        }
    }
    flushOutput();
    if (!window_.entryComplete()) throwDamaged("the data ends before the entry's size");
}

void Unpack29::readTables() {
    bits_.alignToByte();
    if (bits_.peek(1)) {
        if (!ppm_.startBlock(ppmBytes_, escape_)) throwDamaged("bad PPMd block");
        ppmBlock_ = true;
        needTables_ = false;
        return;
    }
    bits_.skip(1);
    ppmBlock_ = false;
    lowDistance_ = lowDistanceRepeats_ = 0;  // each new LZ table starts the low-distance coding anew
    if (!bits_.read(1)) std::memset(lengths_, 0, sizeof lengths_);  // otherwise lengths are deltas

    std::uint8_t preLengths[20] = {};
    for (std::size_t i = 0; i < 20;) {
        std::uint8_t len = std::uint8_t(bits_.read(4));
        if (len == 15) {
            std::uint32_t zeros = bits_.read(4);
            if (zeros != 0) {
                for (std::uint32_t k = 0; k < zeros + 2 && i < 20; ++k) preLengths[i++] = 0;
                continue;
            }
        }
        preLengths[i++] = len;
    }
    HuffmanCode pre;
    pre.build(preLengths, 20);
    for (std::size_t i = 0; i < kTableSize;) {
        int sym = pre.decode(bits_);
        if (bits_.overrun()) throwDamaged("the tables end too early");
        if (sym < 16) {
            lengths_[i] = std::uint8_t((lengths_[i] + sym) & 0xF);
            ++i;
        } else if (sym < 18) {
            if (i == 0) throwDamaged("table repeats a length before the first one");
            std::uint32_t n = sym == 16 ? bits_.read(3) + 3 : bits_.read(7) + 11;
            for (; n > 0 && i < kTableSize; --n, ++i) lengths_[i] = lengths_[i - 1];
        } else {
            std::uint32_t n = sym == 18 ? bits_.read(3) + 3 : bits_.read(7) + 11;
            for (; n > 0 && i < kTableSize; --n) lengths_[i++] = 0;
        }
    }
    if (bits_.overrun()) throwDamaged("the tables end too early");
    mainCode_.build(lengths_, kMainSymbols);
    distanceCode_.build(lengths_ + kMainSymbols, kDistanceSymbols);
    lowDistanceCode_.build(lengths_ + kMainSymbols + kDistanceSymbols, kLowDistanceSymbols);
    lengthCode_.build(lengths_ + kMainSymbols + kDistanceSymbols + kLowDistanceSymbols, kLengthSymbols);
    needTables_ = false;
}

void Unpack29::match(std::uint32_t distance, std::uint32_t length) {
    window_.copyMatch(distance, length);
}

bool Unpack29::decodeLz() {
    int sym = mainCode_.decode(bits_);
    if (sym < 256) {
        window_.put(std::uint8_t(sym));
        return true;
    }
    std::uint32_t distance, length;
    if (sym >= 271) {
        int slot = sym - 271;
        length = kLengthBase[slot] + 3u + (kLengthBits[slot] ? bits_.read(kLengthBits[slot]) : 0);
        int dslot = distanceCode_.decode(bits_);
        distance = kDistance.base[dslot] + 1;
        int extra = kDistance.bits[dslot];
        if (dslot > 9) {
            // Long distances: the upper bits plainly, the lowest four through their own code.
            if (extra > 4) distance += bits_.read(extra - 4) << 4;
            if (lowDistanceRepeats_ > 0) {
                --lowDistanceRepeats_;
                distance += lowDistance_;
            } else {
                int low = lowDistanceCode_.decode(bits_);
                if (low == 16) {
                    lowDistanceRepeats_ = 15;
                    distance += lowDistance_;
                } else {
                    distance += std::uint32_t(low);
                    lowDistance_ = std::uint32_t(low);
                }
            }
        } else if (extra > 0) {
            distance += bits_.read(extra);
        }
        if (distance >= 0x2000) ++length;
        if (distance >= 0x40000) ++length;
        oldDistances_[3] = oldDistances_[2];
        oldDistances_[2] = oldDistances_[1];
        oldDistances_[1] = oldDistances_[0];
        oldDistances_[0] = distance;
    } else if (sym == 256) {
        // End of a block: either new tables follow in this entry, or the entry's data
        // ends and the next bit says whether the next entry starts with tables.
        if (bits_.read(1)) {
            readTables();
            return true;
        }
        needTables_ = bits_.read(1) != 0;
        return false;
    } else if (sym == 257) {
        readFilterRecord([this] { return std::uint8_t(bits_.read(8)); });
        return true;
    } else if (sym == 258) {
        if (lastLength_ == 0) return true;
        distance = lastDistance_;
        length = lastLength_;
    } else if (sym <= 262) {
        int index = sym - 259;
        distance = oldDistances_[index];
        int slot = lengthCode_.decode(bits_);
        length = kLengthBase[slot] + 2u + (kLengthBits[slot] ? bits_.read(kLengthBits[slot]) : 0);
        for (int i = index; i > 0; --i) oldDistances_[i] = oldDistances_[i - 1];
        oldDistances_[0] = distance;
    } else {
        int slot = sym - 263;
        distance = kShortBase[slot] + 1u + bits_.read(kShortBits[slot]);
        length = 2;
        oldDistances_[3] = oldDistances_[2];
        oldDistances_[2] = oldDistances_[1];
        oldDistances_[1] = oldDistances_[0];
        oldDistances_[0] = distance;
    }
    lastDistance_ = distance;
    lastLength_ = length;
    match(distance, length);
    return true;
}

void Unpack29::readEndMarker() {
    // The archiver ends each entry's data with an end marker after its last byte. It
    // matters in solid archives: it says whether the next entry starts with tables,
    // and in PPM blocks its symbols update the model the next entry goes on with.
    for (int blocks = 0; blocks < 4; ++blocks) {
        if (ppmBlock_) {
            int c = ppm_.decodeSymbol();
            if (c != escape_) return;
            c = ppm_.decodeSymbol();
            if (c == 2) {
                needTables_ = true;
                return;
            }
            if (c != 0) return;
            readTables();  // an empty block before the end
        } else {
            if (bits_.atEnd()) return;
            if (mainCode_.decode(bits_) != 256) return;
            if (!bits_.read(1)) {
                needTables_ = bits_.read(1) != 0;
                return;
            }
            readTables();
        }
        if (bits_.overrun()) return;
    }
}

int Unpack29::ppmSymbol() {
    int c = ppm_.decodeSymbol();
    if (c < 0) throwDamaged("bad PPMd data");
    return c;
}

bool Unpack29::decodePpm() {
    int c = ppmSymbol();
    if (c != escape_) {
        window_.put(std::uint8_t(c));
        return true;
    }
    switch (ppmSymbol()) {
    case 0:  // end of the PPM block: tables (LZ or PPM) follow
        readTables();
        return true;
    case 2:  // end of the entry's data; the next entry of a solid archive starts with a block header
        needTables_ = true;
        return false;
    case 3:
        readFilterRecord([this] { return std::uint8_t(ppmSymbol()); });
        return true;
    case 4: {
        std::uint32_t distance = 0;
        for (int i = 0; i < 3; ++i) distance = distance << 8 | std::uint32_t(ppmSymbol());
        std::uint32_t length = std::uint32_t(ppmSymbol());
        match(distance + 2, length + 32);
        return true;
    }
    case 5:
        match(1, std::uint32_t(ppmSymbol()) + 4);
        return true;
    default:  // the escape byte itself
        window_.put(std::uint8_t(escape_));
        return true;
    }
}

template <typename NextByte>
void Unpack29::readFilterRecord(NextByte nextByte) {
    std::uint8_t flags = nextByte();
    std::size_t size = (flags & 7) + 1u;
    if (size == 7) {
        size = nextByte() + 7u;
    } else if (size == 8) {
        size = std::size_t(nextByte()) << 8;
        size |= nextByte();
    }
    for (std::size_t i = 0; i < size; ++i) record_[i] = nextByte();
    if (bits_.overrun()) throwDamaged("filter record cut short");
    filters_.addRecord(flags, record_.data(), size, window_.position());
}

void Unpack29::flushOutput() {
    for (;;) {
        const FilterQueue::Pending* f = filters_.first();
        if (!f || f->start >= window_.position()) {
            window_.flush();
            return;
        }
        if (f->start < window_.flushedTo()) throwDamaged("filter blocks overlap");
        window_.flushTo(f->start);
        if (f->start + f->length > window_.position()) return;  // the block is not complete yet
        std::uint8_t* block = filterBlock_.data();
        window_.copyOut(f->start, f->length, block);
        const std::vector<std::uint8_t>& filtered = filters_.runFirst(block, fileStart_);
        window_.writeReplacement(filtered.data(), filtered.size());
    }
}

}  // namespace rar
