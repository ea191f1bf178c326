#include "Unpack20.h"

#include <cstring>

#include "LzTables.h"

namespace rar {
namespace {

// Symbols of the main code past the 256 literals.
constexpr int kRepeatLast = 256;        // the last match again
constexpr int kFirstOldDistance = 257;  // 257..260: one of the four recent distances, length coded
constexpr int kFirstShort = 261;        // 261..268: length 2, short distance
constexpr int kNewTables = 269;
constexpr int kFirstLength = 270;       // 270..297: length slot, then a distance

constexpr int kAudioNewTables = 256;
constexpr std::size_t kPreSymbols = 19;

}  // namespace

Unpack20::Unpack20(std::size_t dictionarySize) : window_(dictionarySize) {}

void Unpack20::resetState() {
    std::memset(lengths_, 0, sizeof lengths_);
    tablesRead_ = false;
    audioBlock_ = false;
    channelCount_ = 1;
    channel_ = 0;
    lastChange_ = 0;
    for (auto& c : channels_) c = AudioChannel20{};
    std::memset(oldDistances_, 0, sizeof oldDistances_);
    nextOld_ = 0;
    lastDistance_ = lastLength_ = 0;
}

void Unpack20::unpack(PackedInput& in, DataSink& out, std::uint64_t unpackedSize, bool solid) {
    if (!solid) resetState();
    bits_.setInput(in);
    window_.startEntry(out, unpackedSize);
    if (unpackedSize == 0) return;
    if (!tablesRead_) readTables();
    while (!window_.entryComplete()) {
        window_.flushIfFull();
        if (audioBlock_) {
            decodeAudio();
        } else {
            decodeLz();
        }
        if (bits_.overrun()) throwDamaged("the data ends too early");
    }
    window_.flush();
    readTablesAfterEntry();
}

// A table set: a flag for multimedia mode, a flag to keep the previous lengths (the new
// ones are then added to them modulo 16), the channel count in multimedia mode, then
// 19 four-bit lengths of a code for the table itself, then the table in that code.
void Unpack20::readTables() {
    tablesRead_ = false;
    audioBlock_ = bits_.read(1) != 0;
    if (!bits_.read(1)) std::memset(lengths_, 0, sizeof lengths_);
    std::size_t tableSize = kLzTableSize;
    if (audioBlock_) {
        channelCount_ = int(bits_.read(2)) + 1;
        if (channel_ >= channelCount_) channel_ = 0;
        tableSize = kAudioSymbols * std::size_t(channelCount_);
    }
    std::uint8_t preLengths[kPreSymbols];
    for (auto& l : preLengths) l = std::uint8_t(bits_.read(4));
    HuffmanCode pre;
    pre.build(preLengths, kPreSymbols);
    for (std::size_t i = 0; i < tableSize;) {
        int sym = pre.decode(bits_);
        if (bits_.overrun()) throwDamaged("the code table is cut short");
        if (sym < 16) {
            lengths_[i] = std::uint8_t((lengths_[i] + sym) & 0xF);
            ++i;
        } else if (sym == 16) {  // repeat the previous length 3..6 times
            if (i == 0) throwDamaged("a code table starts with a repeat");
            for (std::uint32_t n = bits_.read(2) + 3; n > 0 && i < tableSize; --n, ++i) lengths_[i] = lengths_[i - 1];
        } else {  // 17: 3..10 zeros, 18: 11..138 zeros
            std::uint32_t n = sym == 17 ? bits_.read(3) + 3 : bits_.read(7) + 11;
            for (; n > 0 && i < tableSize; --n) lengths_[i++] = 0;
        }
    }
    if (audioBlock_) {
        for (int c = 0; c < channelCount_; ++c) audioCode_[c].build(lengths_ + c * kAudioSymbols, kAudioSymbols);
    } else {
        mainCode_.build(lengths_, kMainSymbols);
        distanceCode_.build(lengths_ + kMainSymbols, kDistanceSymbols);
        lengthCode_.build(lengths_ + kMainSymbols + kDistanceSymbols, kLengthSymbols);
    }
    tablesRead_ = true;
}

// The archiver may end an entry's data with a switch to new tables, which the next
// entry of a solid archive then uses. What follows the last byte is read only when
// enough data is left to hold such a switch; a failed reading leaves the next entry to
// read its own tables.
void Unpack20::readTablesAfterEntry() {
    if (!bits_.hasRealBits(40)) return;
    try {
        if (audioBlock_) {
            if (audioCode_[channel_].decode(bits_) == kAudioNewTables) readTables();
        } else {
            if (mainCode_.decode(bits_) == kNewTables) readTables();
        }
        if (bits_.overrun()) tablesRead_ = false;
    } catch (const RarError&) {
        tablesRead_ = false;
    }
}

void Unpack20::decodeAudio() {
    int sym = audioCode_[channel_].decode(bits_);
    if (sym == kAudioNewTables) {
        readTables();
        return;
    }
    window_.put(channels_[channel_].decode(std::uint8_t(sym), lastChange_));
    if (++channel_ == channelCount_) channel_ = 0;
}

void Unpack20::decodeLz() {
    int sym = mainCode_.decode(bits_);
    if (sym < 256) {
        window_.put(std::uint8_t(sym));
    } else if (sym == kRepeatLast) {
        match(lastLength_, lastDistance_);
    } else if (sym < kFirstShort) {
        std::uint32_t distance = oldDistances_[(nextOld_ - unsigned(sym - kFirstOldDistance + 1)) & 3];
        int slot = lengthCode_.decode(bits_);
        std::uint32_t length = kLengthBase[slot] + 2u;
        if (kLengthBits[slot]) length += bits_.read(kLengthBits[slot]);
        if (distance >= 0x101) {
            ++length;
            if (distance >= 0x2000) {
                ++length;
                if (distance >= 0x40000) ++length;
            }
        }
        match(length, distance);
    } else if (sym < kNewTables) {
        int slot = sym - kFirstShort;
        match(2, kShortBase[slot] + 1u + bits_.read(kShortBits[slot]));
    } else if (sym == kNewTables) {
        readTables();
    } else {
        int slot = sym - kFirstLength;
        std::uint32_t length = kLengthBase[slot] + 3u;
        if (kLengthBits[slot]) length += bits_.read(kLengthBits[slot]);
        int distanceSlot = distanceCode_.decode(bits_);
        std::uint32_t distance = kDistance.base[distanceSlot] + 1;
        if (kDistance.bits[distanceSlot]) distance += bits_.read(kDistance.bits[distanceSlot]);
        if (distance >= 0x2000) {
            ++length;
            if (distance >= 0x40000) ++length;
        }
        match(length, distance);
    }
}

void Unpack20::match(std::uint32_t length, std::uint32_t distance) {
    oldDistances_[nextOld_++ & 3] = distance;
    lastDistance_ = distance;
    lastLength_ = length;
    if (length > 0) window_.copyMatch(distance, length);
}

}  // namespace rar
