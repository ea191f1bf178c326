#include "Unpack15.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace rar {
namespace {

// The window of the format; matches reach at most 0xFFFF bytes back.
constexpr std::size_t kWindowSize = 0x10000;

// A canonical code given as runs of (code length, number of symbols).
HuffmanCode codeFromRuns(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<std::uint8_t> lengths;
    for (const auto& [length, count] : runs) lengths.insert(lengths.end(), std::size_t(count), std::uint8_t(length));
    HuffmanCode code;
    code.build(lengths.data(), lengths.size());
    return code;
}

}  // namespace

int Unpack15::PatternCode::decode(BitInput& in) const {
    const Entry& e = byPrefix[in.peek(8)];
    in.skip(e.length);
    return e.value;
}

const HuffmanCode& Unpack15::byteCode(int which) {
    // Five codes of 257 symbols, from flat-topped to nearly flat, for bytes that the
    // adaptive tables turn into literals, distances and flags (256 is never valid there).
    static const HuffmanCode codes[5] = {
        codeFromRuns({{4, 8}, {5, 8}, {6, 8}, {7, 9}, {12, 224}}),
        codeFromRuns({{5, 4}, {6, 40}, {7, 16}, {8, 16}, {9, 4}, {11, 47}, {12, 130}}),
        codeFromRuns({{5, 2}, {6, 5}, {7, 46}, {8, 64}, {9, 116}, {10, 24}}),
        codeFromRuns({{6, 2}, {7, 14}, {8, 202}, {9, 33}, {10, 6}}),
        codeFromRuns({{8, 255}, {9, 2}}),
    };
    return codes[which];
}

const HuffmanCode& Unpack15::lengthCode(int which) {
    static const HuffmanCode codes[2] = {
        codeFromRuns({{2, 2}, {3, 1}, {4, 2}, {5, 2}, {6, 4}, {7, 5}, {8, 4}, {9, 4}, {10, 8}, {12, 224}}),
        codeFromRuns({{3, 5}, {4, 2}, {5, 2}, {6, 4}, {7, 5}, {8, 4}, {9, 4}, {10, 8}, {11, 2}, {12, 220}}),
    };
    return codes[which];
}

const Unpack15::PatternCode& Unpack15::selectorCode(bool alternate, bool wide) {
    // The bit patterns of the short-match selectors 0..14, in four sets: narrow or wide
    // (by the running average of the selectors) and the usual or the alternate set (the
    // alternate one also has selector 14). Patterns read most significant bit first.
    static const std::array<PatternCode, 4> sets = [] {
        static const char* const patterns[4][15] = {
            {"0", "101", "1101", "1110", "11110", "111110", "1111110", "11111110", "11111111", "1100", "1000",
             "10010", "100110", "100111", nullptr},
            {"0", "1010", "1101", "1110", "11110", "111110", "1111110", "11111110", "11111111", "1100", "1000",
             "10010", "100110", "100111", "1011"},
            {"00", "010", "011", "101", "1101", "1110", "11110", "111110", "111111", "1100", "1000", "10010",
             "100110", "100111", nullptr},
            {"00", "010", "011", "1010", "1101", "1110", "11110", "111110", "111111", "1100", "1000", "10010",
             "100110", "100111", "1011"},
        };
        std::array<PatternCode, 4> built{};
        for (int s = 0; s < 4; ++s) {
            for (int value = 0; value < 15; ++value) {
                const char* p = patterns[s][value];
                if (!p) continue;
                int length = int(std::strlen(p));
                unsigned code = 0;
                for (int i = 0; i < length; ++i) code = code << 1 | unsigned(p[i] == '1');
                unsigned first = code << (8 - length);
                for (unsigned k = 0; k < (1u << (8 - length)); ++k)
                    built[std::size_t(s)].byPrefix[first + k] = {std::uint8_t(value), std::uint8_t(length)};
            }
        }
        return built;
    }();
    return sets[std::size_t((wide ? 2 : 0) + (alternate ? 1 : 0))];
}

Unpack15::Unpack15() : window_(kWindowSize) {}

void Unpack15::resetState() {
    flagBytes_.reset(0, -1, 0xFF);  // entry i holds -i: the byte 0 first, then 255, 254, ...
    literalBytes_.reset(0, 1, 0xA1);
    distanceBytes_.reset(0, 1, 0xFF);
    distanceBytes_.rescale();
    for (int i = 0; i < 256; ++i) shortDistances_[i] = std::uint8_t(i);
    selectorAverage_ = 0;
    literalAverage_ = 0x3500;
    lengthAverage_ = distanceAverage_ = shortLongAverage_ = 0;
    longThreshold_ = 0x2001;
    literalWeight_ = matchWeight_ = 0x80;
    literalsInRow_ = 0;
    alternateSelectors_ = false;
    lastDistance_ = lastLength_ = 0;
    std::memset(oldDistances_, 0, sizeof oldDistances_);
    nextOld_ = 0;
}

void Unpack15::unpack(PackedInput& in, DataSink& out, std::uint64_t unpackedSize, bool solid) {
    if (!solid) resetState();
    bits_.setInput(in);
    window_.startEntry(out, unpackedSize);
    flagBitsLeft_ = 0;
    literalRun_ = false;
    lastMatchRepeats_ = 0;
    while (!window_.entryComplete()) {
        window_.flushIfFull();
        if (literalRun_) {
            literal();
        } else {
            // The weights say which of literal and long match is the more likely; the
            // first flag bit set means that one, the second the other, neither a short match.
            const bool matchLikelier = matchWeight_ > literalWeight_;
            if (flagBit()) {
                matchLikelier ? longMatch() : literal();
            } else if (flagBit()) {
                matchLikelier ? literal() : longMatch();
            } else {
                shortMatch();
            }
        }
        if (bits_.overrun()) throwDamaged("the data ends too early");
    }
    window_.flush();
}

bool Unpack15::flagBit() {
    if (flagBitsLeft_ == 0) {
        int index = byteCode(2).decode(bits_);
        if (index > 0xFF) throwDamaged("invalid flag byte");
        flags_ = flagBytes_.take(unsigned(index));
        flagBitsLeft_ = 8;
    }
    --flagBitsLeft_;
    return ((flags_ >> flagBitsLeft_) & 1) != 0;
}

void Unpack15::literal() {
    int which = literalAverage_ < 0xE00 ? 0 : literalAverage_ < 0x3600 ? 1 : literalAverage_ < 0x5E00 ? 2
              : literalAverage_ < 0x7600 ? 3 : 4;
    int index = byteCode(which).decode(bits_);
    if (literalRun_) {
        // In a run of literals the symbol 0 escapes: out of the run, or a short match
        // of length 3 or 4 whose distance comes in 13 bits.
        if (index == 0) {
            if (bits_.read(1)) {
                literalRun_ = false;
                literalsInRow_ = 0;
                return;
            }
            std::uint32_t length = bits_.read(1) ? 4 : 3;
            std::uint32_t distance = std::uint32_t(byteCode(2).decode(bits_)) << 5;
            distance |= bits_.read(5);
            match(distance, length);
            return;
        }
        --index;
    } else {
        index &= 0xFF;
        // After a long row of literals the flags are left out until the escape.
        if (literalsInRow_++ >= 16 && flagBitsLeft_ == 0) literalRun_ = true;
    }
    literalAverage_ += std::uint32_t(index);
    literalAverage_ -= literalAverage_ >> 8;
    literalWeight_ += 16;
    if (literalWeight_ > 0xFF) {
        literalWeight_ = 0x90;
        matchWeight_ >>= 1;
    }
    window_.put(literalBytes_.take(unsigned(index)));
}

void Unpack15::longMatch() {
    literalsInRow_ = 0;
    matchWeight_ += 16;
    if (matchWeight_ > 0xFF) {
        matchWeight_ = 0x90;
        literalWeight_ >>= 1;
    }

    std::uint32_t lengthSlot;
    if (lengthAverage_ >= 122) {
        lengthSlot = std::uint32_t(lengthCode(1).decode(bits_));
    } else if (lengthAverage_ >= 64) {
        lengthSlot = std::uint32_t(lengthCode(0).decode(bits_));
    } else {
        // Up to seven zero bits and a one count the length; eight zeros escape to 8 bits.
        lengthSlot = 0;
        while (lengthSlot < 8 && bits_.read(1) == 0) ++lengthSlot;
        if (lengthSlot == 8) lengthSlot = bits_.read(8);
    }

    int which = distanceAverage_ < 0x700 ? 0 : distanceAverage_ < 0x2900 ? 1 : 2;
    int index = byteCode(which).decode(bits_);
    if (index > 0xFF) throwDamaged("invalid distance");
    std::uint32_t distance = std::uint32_t(distanceBytes_.take(unsigned(index))) << 7;
    distance |= bits_.read(7);

    std::uint32_t length = lengthSlot + 3;
    if (distance >= longThreshold_) ++length;
    if (distance <= 256) length += 8;

    const std::uint32_t threshold = longThreshold_;
    longThreshold_ = (shortLongAverage_ > 0xB0 || (literalAverage_ >= 0x2A00 && lengthAverage_ < 0x40)) ? 0x7F00
                                                                                                        : 0x2001;
    lengthAverage_ += lengthSlot;
    lengthAverage_ -= lengthAverage_ >> 5;
    distanceAverage_ += std::uint32_t(index);
    distanceAverage_ -= distanceAverage_ >> 8;
    if (lengthSlot == 0 && distance <= threshold) {
        ++shortLongAverage_;
        shortLongAverage_ -= shortLongAverage_ >> 8;
    } else if (lengthSlot != 1 && lengthSlot != 4 && shortLongAverage_ > 0) {
        --shortLongAverage_;
    }

    rememberMatch(distance, length);
    match(distance, length);
}

void Unpack15::shortMatch() {
    literalsInRow_ = 0;
    // After two repeats of the last match one bit says whether a third follows.
    if (lastMatchRepeats_ == 2) {
        if (bits_.read(1)) return match(lastDistance_, lastLength_);
        lastMatchRepeats_ = 0;
    }
    int selector = selectorCode(alternateSelectors_, selectorAverage_ >= 37).decode(bits_);
    if (selector < 9) {
        // Length 2..10 with one of 256 short distances, kept in move-ahead order.
        lastMatchRepeats_ = 0;
        selectorAverage_ += std::uint32_t(selector);
        selectorAverage_ -= selectorAverage_ >> 4;
        unsigned index = unsigned(byteCode(2).decode(bits_)) & 0xFF;
        std::uint8_t near = shortDistances_[index];
        if (index != 0) {
            shortDistances_[index] = shortDistances_[index - 1];
            shortDistances_[index - 1] = near;
        }
        std::uint32_t distance = std::uint32_t(near) + 1, length = std::uint32_t(selector) + 2;
        rememberMatch(distance, length);
        match(distance, length);
    } else if (selector == 9) {
        ++lastMatchRepeats_;
        match(lastDistance_, lastLength_);
    } else if (selector < 14) {
        // One of the four recent distances with a coded length.
        lastMatchRepeats_ = 0;
        std::uint32_t distance = oldDistances_[(nextOld_ - unsigned(selector - 9)) & 3];
        std::uint32_t length = std::uint32_t(lengthCode(0).decode(bits_)) + 2;
        if (length == 0x101 && selector == 10) {
            alternateSelectors_ = !alternateSelectors_;  // an escape, no match
            return;
        }
        if (distance > 256) ++length;
        if (distance >= longThreshold_) ++length;
        rememberMatch(distance, length);
        match(distance, length);
    } else {
        // A far match: 15 bits of distance above 32 KiB; not one of the recent distances.
        lastMatchRepeats_ = 0;
        std::uint32_t length = std::uint32_t(lengthCode(1).decode(bits_)) + 5;
        std::uint32_t distance = bits_.read(15) + 0x8000;
        lastDistance_ = distance;
        lastLength_ = length;
        match(distance, length);
    }
}

void Unpack15::rememberMatch(std::uint32_t distance, std::uint32_t length) {
    oldDistances_[nextOld_++ & 3] = distance;
    lastDistance_ = distance;
    lastLength_ = length;
}

void Unpack15::match(std::uint32_t distance, std::uint32_t length) {
    if (distance >= kWindowSize) throwDamaged("match distance out of range");
    window_.copyMatch(distance, length);
}

}  // namespace rar
