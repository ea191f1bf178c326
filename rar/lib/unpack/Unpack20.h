#pragma once
#include <cstddef>
#include <cstdint>

#include "AudioChannel20.h"
#include "BitInput.h"
#include "HuffmanCode.h"
#include "SlidingWindow.h"
#include "Unpacker.h"

namespace rar {

// The format-2.0 decoder (unpack versions 20 and 26): Huffman-coded LZ with a ring of
// four recent distances, and blocks in multimedia mode where up to four interleaved
// channels are coded as errors of an adaptive prediction.
class Unpack20 : public Unpacker {
public:
    explicit Unpack20(std::size_t dictionarySize);
    void unpack(PackedInput& in, DataSink& out, std::uint64_t unpackedSize, bool solid) override;

private:
    static constexpr std::size_t kMainSymbols = 298, kDistanceSymbols = 48, kLengthSymbols = 28;
    static constexpr std::size_t kAudioSymbols = 257;  // 256 sample errors and the table switch
    static constexpr int kMaxChannels = 4;
    static constexpr std::size_t kLzTableSize = kMainSymbols + kDistanceSymbols + kLengthSymbols;
    static constexpr std::size_t kTableSize = kAudioSymbols * kMaxChannels;  // the larger of the two layouts

    void resetState();
    void readTables();
    void readTablesAfterEntry();
    void decodeLz();
    void decodeAudio();
    void match(std::uint32_t length, std::uint32_t distance);

    SlidingWindow window_;
    BitInput bits_;
    HuffmanCode mainCode_, distanceCode_, lengthCode_;
    HuffmanCode audioCode_[kMaxChannels];
    AudioChannel20 channels_[kMaxChannels];
    std::uint8_t lengths_[kTableSize] = {};
    bool tablesRead_ = false;
    bool audioBlock_ = false;
    int channelCount_ = 1;
    int channel_ = 0;
    int lastChange_ = 0;  // of the last sample byte of any channel

    std::uint32_t oldDistances_[4] = {};
    unsigned nextOld_ = 0;
    std::uint32_t lastDistance_ = 0;
    std::uint32_t lastLength_ = 0;
};

}  // namespace rar
