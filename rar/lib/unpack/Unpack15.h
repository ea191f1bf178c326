#pragma once
#include <cstddef>
#include <cstdint>

#include "AdaptiveByteTable.h"
#include "BitInput.h"
#include "HuffmanCode.h"
#include "SlidingWindow.h"
#include "Unpacker.h"

namespace rar {

// The format-1.5 decoder (unpack version 15, RAR 1.5 to 1.x): LZ over a 64 KiB window
// with fixed prefix codes, chosen by running averages of what came before, for bytes that
// adaptive tables then turn into literals, distances and flags. Flag bits say whether a
// literal, a long match or a short match follows; long runs of literals switch to a mode
// without flags. In a solid archive every entry goes on with the averages and tables.
class Unpack15 : public Unpacker {
public:
    Unpack15();
    void unpack(PackedInput& in, DataSink& out, std::uint64_t unpackedSize, bool solid) override;

private:
    // A fixed code given by explicit bit patterns (the short-match selectors).
    struct PatternCode {
        struct Entry {
            std::uint8_t value = 0, length = 0;
        };
        Entry byPrefix[256];  // indexed by the next 8 bits
        int decode(BitInput& in) const;
    };

    void resetState();
    bool flagBit();
    void literal();
    void longMatch();
    void shortMatch();
    void match(std::uint32_t distance, std::uint32_t length);
    void rememberMatch(std::uint32_t distance, std::uint32_t length);

    static const HuffmanCode& byteCode(int which);
    static const HuffmanCode& lengthCode(int which);
    static const PatternCode& selectorCode(bool alternate, bool wide);

    SlidingWindow window_;
    BitInput bits_;

    AdaptiveByteTable flagBytes_, literalBytes_, distanceBytes_;
    std::uint8_t shortDistances_[256] = {};

    // Running averages that choose the codes.
    std::uint32_t selectorAverage_ = 0, literalAverage_ = 0, lengthAverage_ = 0;
    std::uint32_t distanceAverage_ = 0, shortLongAverage_ = 0;
    std::uint32_t longThreshold_ = 0;  // distances from here on make a long match one longer
    std::uint32_t literalWeight_ = 0, matchWeight_ = 0;

    unsigned literalsInRow_ = 0;
    bool alternateSelectors_ = false;  // toggled by an escape in the stream
    std::uint32_t lastDistance_ = 0, lastLength_ = 0;
    std::uint32_t oldDistances_[4] = {};
    unsigned nextOld_ = 0;

    // Per entry: the flag byte being read, the literal-run mode, repeats of the last match.
    unsigned flags_ = 0;
    int flagBitsLeft_ = 0;
    bool literalRun_ = false;
    int lastMatchRepeats_ = 0;
};

}  // namespace rar
