#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "pack/BitOutput.h"
#include "pack/LengthTableCoding.h"
#include "pack/PackLevel.h"

namespace rar {

// The format-2.9 LZ encoder (unpack version 29): Huffman-coded blocks of literals,
// matches and repeated distances over a 4 MiB dictionary, each block's code lengths
// sent as changes to the previous block's. Entries of a solid archive go on with the
// dictionary and recent distances of the ones before.
class Pack29 {
public:
    static constexpr std::size_t kDictionarySize = std::size_t(4) << 20;
    // The dictionary-size bits of the file header flags for kDictionarySize.
    static constexpr unsigned kDictionaryFlagBits = 6;

    explicit Pack29(int method);

    // Starts an entry; without `solid` nothing before it is referred to.
    void startEntry(bool solid);
    // Encodes the entry's next bytes; packed bytes ready so far are appended to out.
    void write(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
    // Encodes what is left and ends the entry's packed data (byte-aligned). An entry of
    // no bytes has no packed data.
    void finishEntry(std::vector<std::uint8_t>& out);

private:
    static constexpr std::uint32_t kMaxMatch = 257;  // the longest any match symbol codes for every distance
    // Lengths of distant matches are sent shortened by one from 0x2000 and by two from 0x40000.
    static std::uint32_t lengthBonus(std::uint32_t distance) { return (distance >= 0x2000) + (distance >= 0x40000); }

    // Last: the last match again, its distance (the newest recent one) and its length.
    enum class Kind : std::uint8_t { Literal, Match, Repeat, Short, Last, Filter };
    struct Token {
        std::uint32_t value;  // the byte, the distance, the index of the repeated distance or of the filter record
        std::uint16_t length;
        Kind kind;
    };
    struct Choice {
        Kind kind = Kind::Literal;
        std::uint32_t value = 0;
        std::uint32_t length = 1;
        int gain = 0;  // sixteenths of a bit saved against literals, estimated
    };
    struct Codes;
    // Code lengths of the last block, as the cost of each symbol when weighing matches.
    struct Prices {
        int main[299], distance[60], low[17], length[28];
        void assume(const std::uint8_t* lengths);
        int literalCost(std::uint8_t byte) const { return 16 * main[byte]; }
        int matchCost(std::uint32_t distance, std::uint32_t length) const;
        int distanceCost(std::uint32_t distance) const;  // a match's cost is the two added
        int matchLengthCost(std::uint32_t distance, std::uint32_t length) const;
        int repeatCost(std::uint32_t index, std::uint32_t length) const;
        int shortCost(std::uint32_t distance) const;
        int lastCost() const;
    };

    std::uint8_t* at(std::uint32_t position) { return buf_.data() + (position - base_); }
    void slide();
    void prepare(bool final);
    void announceFilter();
    void encode(bool final);
    struct Found {
        std::uint32_t distance, length;
    };
    std::uint32_t matchLimit(std::uint32_t position) const;
    std::uint32_t reachAt(std::uint32_t position) const;
    std::size_t collectMatches(std::uint32_t position, std::uint32_t limit, std::uint32_t reach, Found* out);
    Choice bestAt(std::uint32_t position);
    int literalsCost(std::uint32_t position, std::uint32_t length);
    std::uint32_t matchLength(std::uint32_t position, std::uint32_t distance, std::uint32_t limit);
    void insertUpTo(std::uint32_t position);
    // Loads the hash heads the match search at a position a few steps on will read.
    void prefetchHeads(std::uint32_t position) const;
    void emit(const Choice& c);
    void take(const Choice& c);
    void parseWindow(std::uint32_t limit);
    void writeBlock(bool last);
    LengthTableCoding chooseLengths(const std::uint32_t* counts, std::uint8_t* lengths);

    int method_;
    bool continued_ = false;  // the entry goes on from the one before (solid)
    PackLevel level_;
    std::vector<std::uint8_t> buf_;
    std::vector<std::uint32_t> head_, head2_, head3_, prev_;
    // Stream positions; buf_[0] holds position base_. Positions start at the dictionary
    // size so that an empty table entry (0) is always out of reach.
    // Bytes before ready_ are final (filtered where the entry is a program) and may be
    // encoded; entryOrigin_ is where the current entry began, solid or not.
    std::uint32_t base_, pos_, end_, inserted_, entryStart_, ready_, entryOrigin_;
    std::uint64_t entryBytes_ = 0;
    Choice pending_;
    bool pendingValid_ = false;

    // The x86 filter: whether this entry is filtered, its blocks not yet announced (no
    // match crosses the start of one), the records of the tokens to send.
    struct FilterBlock {
        std::uint32_t start, length;
    };
    bool filtering_ = false, firstFilter_ = true;
    std::uint32_t lastFilterLength_ = 0;
    std::deque<FilterBlock> filterBlocks_;
    std::vector<std::vector<std::uint8_t>> filterRecords_;

    std::uint32_t recent_[4] = {};  // the decoder's four recent distances, newest first
    std::uint32_t lastLength_ = 0;  // the length of the last match (0: none yet)
    std::vector<Token> tokens_;
    Prices prices_;
    // A position of the parse window: the cheapest way found to reach it, the last step
    // of that way, and the recent distances after it.
    struct Node {
        int cost;
        std::uint32_t from, value, length;
        Kind kind;
        std::uint32_t recent[4];
        std::uint32_t lastLength;
    };
    std::vector<Node> nodes_;
    std::vector<Choice> path_;
    // No tables sent since the decoder started afresh; after them, even a solid entry's
    // first tables are sent as changes to the last ones, which the decoder keeps.
    bool firstBlock_ = true;
    std::uint8_t oldLengths_[404] = {};
    std::vector<std::uint8_t> packed_;
    BitOutput bits_{packed_};
};

}  // namespace rar
