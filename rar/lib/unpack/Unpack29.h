#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BitInput.h"
#include "FilterQueue.h"
#include "HuffmanCode.h"
#include "SlidingWindow.h"
#include "Unpacker.h"
#include "ppmd/PpmdDecoder.h"

namespace rar {

// The format-2.9 decoder (unpack versions 29 and 36): blocks of Huffman-coded LZ and
// blocks of PPMd, with filter records for blocks of the output.
class Unpack29 : public Unpacker {
public:
    explicit Unpack29(std::size_t dictionarySize);
    void unpack(PackedInput& in, DataSink& out, std::uint64_t unpackedSize, bool solid) override;

private:
    static constexpr std::size_t kMainSymbols = 299, kDistanceSymbols = 60, kLowDistanceSymbols = 17,
                                 kLengthSymbols = 28;
    static constexpr std::size_t kTableSize = kMainSymbols + kDistanceSymbols + kLowDistanceSymbols + kLengthSymbols;

    // The PPM model reads its bytes through the bit reader, so both share one position.
    class PpmBytes : public ppmd::ByteIn {
    public:
        explicit PpmBytes(BitInput& bits) : bits_(bits) {}
        int readByte() override { return bits_.atEnd() ? -1 : bits_.readByte(); }

    private:
        BitInput& bits_;
    };

    void resetState();
    void readTables();
    bool decodeLz();   // one symbol; false at the end of the entry's data
    bool decodePpm();  // likewise
    int ppmSymbol();
    void readEndMarker();
    template <typename NextByte>
    void readFilterRecord(NextByte nextByte);
    void flushOutput();
    void match(std::uint32_t distance, std::uint32_t length);

    SlidingWindow window_;
    BitInput bits_;
    PpmBytes ppmBytes_{bits_};
    ppmd::ModelH ppm_;
    FilterQueue filters_;
    std::uint64_t fileStart_ = 0;  // stream position of the entry's first byte
    std::vector<std::uint8_t> record_ = std::vector<std::uint8_t>(0x10000);
    std::vector<std::uint8_t> filterBlock_ = std::vector<std::uint8_t>(kFilterBlockLimit);

    HuffmanCode mainCode_, distanceCode_, lowDistanceCode_, lengthCode_;
    std::uint8_t lengths_[kTableSize] = {};
    bool needTables_ = true;
    bool ppmBlock_ = false;
    int escape_ = 2;

    std::uint32_t oldDistances_[4] = {};
    std::uint32_t lastDistance_ = 0;
    std::uint32_t lastLength_ = 0;
    std::uint32_t lowDistance_ = 0;
    std::uint32_t lowDistanceRepeats_ = 0;
};

}  // namespace rar
