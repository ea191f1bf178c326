#include "pack/Pack29.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "pack/HuffmanLengths.h"
#include "pack/LengthTableCoding.h"
#include "pack/Pack29Slots.h"
#include "pack/X86Filter.h"
#include "unpack/LzTables.h"

namespace rar {
namespace {

constexpr std::size_t kMainSymbols = 299, kDistanceSymbols = 60, kLowSymbols = 17, kLengthSymbols = 28;
constexpr std::size_t kTableSize = kMainSymbols + kDistanceSymbols + kLowSymbols + kLengthSymbols;
constexpr int kMaxCodeLength = 15;
constexpr std::uint32_t kEndOfBlock = 256, kFilterSymbol = 257, kLastMatch = 258, kFirstRepeat = 259, kFirstShort = 263, kFirstMatch = 271;

constexpr std::uint32_t kMaxDistance = Pack29::kDictionarySize - 0x100;
constexpr std::uint32_t kLookahead = 257 + 2;  // a match and the lazy look one further
constexpr std::size_t kChunk = std::size_t(1) << 20;
// Chains link positions of equal 4-byte hashes; the latest position of each 3-byte and
// 2-byte hash is kept for the short matches only nearby distances pay for.
constexpr int kHashBits = 20, kHash3Bits = 16;
constexpr std::size_t kBlockTokens = 0x10000;

std::uint32_t hash4(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
}
std::uint32_t hash3(const std::uint8_t* p) {
    std::uint32_t v = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    return (v * 2654435761u) >> (32 - kHash3Bits);
}
std::uint32_t hash2(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }

// Code lengths assumed before any block was sent, and for symbols the last block left unused.
constexpr std::uint8_t kAssumedMain = 9, kAssumedLiteral = 8, kAssumedDistance = 6, kAssumedLow = 4,
                       kAssumedLength = 4;

}  // namespace

// The four codes of one block: lengths and canonical codes, in the decoder's table order.
struct Pack29::Codes {
    std::uint8_t lengths[kTableSize] = {};
    std::uint32_t codes[kTableSize] = {};
    void send(BitOutput& bits, std::size_t symbol) const { bits.write(codes[symbol], lengths[symbol]); }
};

void Pack29::Prices::assume(const std::uint8_t* lengths) {
    auto price = [](std::uint8_t length, std::uint8_t assumed) { return length ? length : assumed; };
    for (std::size_t i = 0; i < kMainSymbols; ++i)
        main[i] = price(lengths ? lengths[i] : 0, i < 256 ? kAssumedLiteral : kAssumedMain);
    for (std::size_t i = 0; i < kDistanceSymbols; ++i)
        distance[i] = price(lengths ? lengths[kMainSymbols + i] : 0, kAssumedDistance);
    for (std::size_t i = 0; i < kLowSymbols; ++i)
        low[i] = price(lengths ? lengths[kMainSymbols + kDistanceSymbols + i] : 0, kAssumedLow);
    for (std::size_t i = 0; i < kLengthSymbols; ++i)
        length[i] = price(lengths ? lengths[kMainSymbols + kDistanceSymbols + kLowSymbols + i] : 0, kAssumedLength);
}

// Costs in sixteenths of a bit, by the last block's code lengths.
int Pack29::Prices::distanceCost(std::uint32_t distance) const {
    std::uint32_t d = distance - 1;
    int dslot = distanceSlot(d);
    int bits = kDistance.bits[dslot];
    return 16 * (this->distance[dslot] + (dslot > 9 ? bits - 4 + low[(d - kDistance.base[dslot]) & 15] : bits));
}
int Pack29::Prices::matchLengthCost(std::uint32_t distance, std::uint32_t len) const {
    int slot = kSlots.length[len - lengthBonus(distance) - 3];
    return 16 * (main[kFirstMatch + slot] + kLengthBits[slot]);
}
int Pack29::Prices::matchCost(std::uint32_t distance, std::uint32_t len) const {
    return distanceCost(distance) + matchLengthCost(distance, len);
}
int Pack29::Prices::repeatCost(std::uint32_t index, std::uint32_t len) const {
    int slot = kSlots.length[len - 2];
    return 16 * (main[kFirstRepeat + index] + length[slot] + kLengthBits[slot]);
}
int Pack29::Prices::shortCost(std::uint32_t distance) const {
    int slot = shortSlot(distance - 1);
    return 16 * (main[kFirstShort + slot] + kShortBits[slot]);
}

int Pack29::Prices::lastCost() const { return 16 * main[kLastMatch]; }

Pack29::Pack29(int method)
    : method_(method),
      level_(packLevel(method)),
      buf_(Pack29::kDictionarySize + kChunk + 8),
      head_(std::size_t(1) << kHashBits, 0),
      head2_(std::size_t(1) << 16, 0),
      head3_(std::size_t(1) << kHash3Bits, 0),
      prev_(Pack29::kDictionarySize, 0) {
    base_ = pos_ = end_ = inserted_ = entryStart_ = ready_ = entryOrigin_ = std::uint32_t(kDictionarySize);
    tokens_.reserve(kBlockTokens);
    prices_.assume(nullptr);
}

void Pack29::startEntry(bool solid) {
    if (!solid) {
        entryStart_ = pos_;
        std::memset(recent_, 0, sizeof recent_);
        lastLength_ = 0;
        firstBlock_ = true;
    }
    continued_ = solid;
    level_ = packLevel(method_, solid);
    entryOrigin_ = pos_;
    entryBytes_ = 0;
    pendingValid_ = false;
    filtering_ = false;
    firstFilter_ = true;
    filterBlocks_.clear();
}

void Pack29::write(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    while (size > 0) {
        if (end_ - base_ == buf_.size() - 8) slide();
        std::size_t n = std::min<std::size_t>(size, buf_.size() - 8 - (end_ - base_));
        if (entryBytes_ == 0) {
            filtering_ = X86Filter::suits(data, size);
            level_ = packLevel(method_, continued_, looksBinary(data, size));
        }
        std::memcpy(at(end_), data, n);
        end_ += std::uint32_t(n);
        data += n;
        size -= n;
        entryBytes_ += n;
        prepare(false);
        encode(false);
    }
    out.insert(out.end(), packed_.begin(), packed_.end());
    packed_.clear();
}

void Pack29::finishEntry(std::vector<std::uint8_t>& out) {
    if (entryBytes_ == 0) return;
    prepare(true);
    encode(true);
    pendingValid_ = false;
    writeBlock(true);
    bits_.alignToByte();
    out.insert(out.end(), packed_.begin(), packed_.end());
    packed_.clear();
}

// Keeps the dictionary's reach before the next position to encode and makes room after
// it; far into a long stream all positions are moved back so they never wrap.
void Pack29::slide() {
    std::uint32_t keep = std::max(base_, pos_ - std::uint32_t(kDictionarySize));
    std::memmove(buf_.data(), at(keep), end_ - keep);
    base_ = keep;
    if (base_ < 0x80000000u) return;
    const std::uint32_t shift = base_ - std::uint32_t(kDictionarySize);
    auto down = [shift](std::uint32_t& p) { p = p >= shift ? p - shift : 0; };
    for (auto& p : head_) down(p);
    for (auto& p : head2_) down(p);
    for (auto& p : head3_) down(p);
    for (auto& p : prev_) down(p);
    for (std::uint32_t* p : {&base_, &pos_, &end_, &inserted_, &entryStart_, &ready_, &entryOrigin_}) down(*p);
    for (auto& b : filterBlocks_) down(b.start);
    // The ring of chain links is indexed by position: move it along with them.
    std::rotate(prev_.begin(), prev_.begin() + (shift & (kDictionarySize - 1)), prev_.end());
}

// Filters the entry's new bytes a block at a time (the last block when the entry ends)
// and makes them ready to encode.
void Pack29::prepare(bool final) {
    while (filtering_ && ready_ < end_) {
        const std::uint32_t offset = ready_ - entryOrigin_;
        const std::uint32_t length = std::min(X86Filter::kBlockSize, end_ - ready_);
        if (length < X86Filter::kBlockSize && !final) return;
        if (length < 5 || !X86Filter::covers(offset, length)) {
            filtering_ = false;  // the rest of the entry goes unfiltered
            break;
        }
        X86Filter::encode(at(ready_), length, offset);
        filterBlocks_.push_back({ready_, length});
        ready_ += length;
    }
    if (!filtering_) ready_ = end_;
}

void Pack29::announceFilter() {
    const FilterBlock b = filterBlocks_.front();
    filterBlocks_.pop_front();
    filterRecords_.push_back(X86Filter::record(firstFilter_, b.length, lastFilterLength_));
    firstFilter_ = false;
    lastFilterLength_ = b.length;
    tokens_.push_back({std::uint32_t(filterRecords_.size() - 1), 0, Kind::Filter});
}

void Pack29::insertUpTo(std::uint32_t position) {
    for (; inserted_ < position; ++inserted_) {
        const std::uint32_t left = ready_ - inserted_;
        if (left < 3) continue;
        const std::uint8_t* p = at(inserted_);
        head2_[hash2(p)] = inserted_;
        head3_[hash3(p)] = inserted_;
        if (left < 4) continue;
        std::uint32_t& head = head_[hash4(p)];
        prev_[inserted_ & (kDictionarySize - 1)] = head;
        head = inserted_;
    }
}

void Pack29::prefetchHeads(std::uint32_t position) const {
    if (position + 4 > ready_) return;
    const std::uint8_t* p = buf_.data() + (position - base_);
    __builtin_prefetch(&head_[hash4(p)]);
    __builtin_prefetch(&head3_[hash3(p)]);
    __builtin_prefetch(&head2_[hash2(p)]);
}

std::uint32_t Pack29::matchLength(std::uint32_t position, std::uint32_t distance, std::uint32_t limit) {
    const std::uint8_t* a = at(position);
    const std::uint8_t* b = a - distance;
    std::uint32_t n = 0;
    while (n + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + std::uint32_t(__builtin_ctzll(x ^ y) >> 3);  // little-endian targets
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// How far a match at this position may run: to the end of what is ready, and to the
// start of the next filter block, whose record is sent there.
std::uint32_t Pack29::matchLimit(std::uint32_t position) const {
    std::uint32_t limit = std::min(kMaxMatch, ready_ - position);
    if (!filterBlocks_.empty()) limit = std::min(limit, filterBlocks_.front().start - position);
    return limit;
}

std::uint32_t Pack29::reachAt(std::uint32_t position) const {
    return std::min(position - std::max(entryStart_, base_), kMaxDistance);
}

// Matches at the position, each longer than the one before: the latest 3-byte one
// close by, then along the chain of 4-byte hashes, nearest first.
std::size_t Pack29::collectMatches(std::uint32_t position, std::uint32_t limit, std::uint32_t reach, Found* out) {
    std::size_t n = 0;
    const std::uint8_t* p = at(position);
    std::uint32_t bestLength = 2;
    if (limit >= 3) {
        // Three bytes pay only close by, where the decoder adds nothing to the length.
        std::uint32_t candidate = head3_[hash3(p)];
        if (candidate < position && position - candidate <= std::min<std::uint32_t>(0x1FFF, reach)) {
            std::uint32_t d = position - candidate;
            std::uint32_t len = matchLength(position, d, limit);
            if (len >= 3) {
                out[n++] = {d, len};
                bestLength = len;
            }
        }
    }
    if (limit < 4) return n;
    std::uint32_t candidate = head_[hash4(p)];
    for (int chain = level_.maxChain; chain > 0 && bestLength < limit; --chain) {
        if (candidate >= position || position - candidate > reach) break;
        std::uint32_t d = position - candidate;
        if (p[bestLength] == (p - d)[bestLength]) {
            std::uint32_t len = matchLength(position, d, limit);
            if (len > bestLength && len >= 3 + lengthBonus(d)) {
                out[n++] = {d, len};
                bestLength = len;
                if (len >= std::uint32_t(level_.niceLength)) break;
            }
        }
        std::uint32_t next = prev_[candidate & (kDictionarySize - 1)];
        if (next >= candidate) break;
        candidate = next;
    }
    return n;
}

// What the bytes would cost sent as literals.
int Pack29::literalsCost(std::uint32_t position, std::uint32_t length) {
    const std::uint8_t* p = at(position);
    int cost = 0;
    for (std::uint32_t i = 0; i < length; ++i) cost += prices_.literalCost(p[i]);
    return cost;
}

Pack29::Choice Pack29::bestAt(std::uint32_t position) {
    Choice best;
    best.value = *at(position);
    const std::uint32_t limit = matchLimit(position);
    if (limit < 2) return best;
    const std::uint32_t reach = reachAt(position);

    for (std::uint32_t i = 0; i < 4; ++i) {
        std::uint32_t d = recent_[i];
        if (d == 0 || d > reach) continue;
        std::uint32_t len = matchLength(position, d, limit);
        if (len < 2) continue;
        int gain = literalsCost(position, len) - prices_.repeatCost(i, len);
        if (gain > best.gain) best = {Kind::Repeat, i, len, gain};
        if (i == 0 && lastLength_ != 0 && len >= lastLength_) {
            gain = literalsCost(position, lastLength_) - prices_.lastCost();
            if (gain > best.gain) best = {Kind::Last, 0, lastLength_, gain};
        }
    }

    // Longer matches further back are taken only when they save more bits.
    Found found[kMaxMatch];
    const std::size_t n = collectMatches(position, limit, reach, found);
    for (std::size_t k = 0; k < n; ++k) {
        if (found[k].length <= best.length) continue;
        int gain = literalsCost(position, found[k].length) - prices_.matchCost(found[k].distance, found[k].length);
        if (gain > best.gain) best = {Kind::Match, found[k].distance, found[k].length, gain};
    }

    if (best.kind == Kind::Literal) {
        std::uint32_t candidate = head2_[hash2(at(position))];
        if (candidate < position && position - candidate <= std::min<std::uint32_t>(256, reach)) {
            std::uint32_t d = position - candidate;
            if (matchLength(position, d, 2) == 2) {
                int gain = literalsCost(position, 2) - prices_.shortCost(d);
                if (gain > 0) best = {Kind::Short, d, 2, gain};
            }
        }
    }
    return best;
}

void Pack29::encode(bool final) {
    const std::uint32_t limit = final ? ready_ : ready_ - std::min(ready_ - pos_, kLookahead);
    while (pos_ < limit) {
        if (!filterBlocks_.empty() && filterBlocks_.front().start == pos_) announceFilter();
        if (level_.optimal) {
            parseWindow(limit);
            continue;
        }
        Choice c = pendingValid_ ? pending_ : bestAt(pos_);
        pendingValid_ = false;
        insertUpTo(pos_ + 1);
        if (c.kind != Kind::Literal && c.length < std::uint32_t(level_.lazyBelow) && pos_ + 1 < ready_) {
            Choice next = bestAt(pos_ + 1);
            if (next.gain > c.gain) {
                pending_ = next;
                pendingValid_ = true;
                c = Choice{};
                c.value = *at(pos_);
            }
        }
        // The next search and its lazy look start where this step ends.
        prefetchHeads(pos_ + c.length);
        prefetchHeads(pos_ + c.length + 1);
        take(c);
    }
}

void Pack29::take(const Choice& c) {
    emit(c);
    insertUpTo(pos_ + c.length);
    pos_ += c.length;
    if (tokens_.size() >= kBlockTokens) writeBlock(false);
}

void Pack29::emit(const Choice& c) {
    tokens_.push_back({c.value, std::uint16_t(c.length), c.kind});
    switch (c.kind) {
    case Kind::Literal:
    case Kind::Filter:
    case Kind::Last:
        break;
    case Kind::Repeat: {
        std::uint32_t d = recent_[c.value];
        for (std::uint32_t i = c.value; i > 0; --i) recent_[i] = recent_[i - 1];
        recent_[0] = d;
        lastLength_ = c.length;
        break;
    }
    case Kind::Match:
    case Kind::Short:
        std::memmove(recent_ + 1, recent_, 3 * sizeof recent_[0]);
        recent_[0] = c.value;
        lastLength_ = c.length;
        break;
    }
}

void Pack29::writeBlock(bool last) {
    // One pass counts the symbols, the second sends them: both walk the same tokens.
    std::uint32_t counts[kTableSize] = {};
    Codes codes;
    bool sending = false;
    auto symbol = [&](std::size_t table, std::uint32_t s) {
        if (sending)
            codes.send(bits_, table + s);
        else
            ++counts[table + s];
    };
    auto extra = [&](std::uint32_t value, int n) {
        if (sending && n > 0) bits_.write(value, n);
    };
    constexpr std::size_t kMain = 0, kDist = kMainSymbols, kLow = kDist + kDistanceSymbols, kLen = kLow + kLowSymbols;
    auto walk = [&] {
        for (const Token& t : tokens_) {
            switch (t.kind) {
            case Kind::Literal:
                symbol(kMain, t.value);
                break;
            case Kind::Last:
                symbol(kMain, kLastMatch);
                break;
            case Kind::Filter:
                symbol(kMain, kFilterSymbol);
                for (std::uint8_t b : filterRecords_[t.value]) extra(b, 8);
                break;
            case Kind::Repeat: {
                symbol(kMain, kFirstRepeat + t.value);
                std::uint32_t v = t.length - 2u;
                int slot = kSlots.length[v];
                symbol(kLen, std::uint32_t(slot));
                extra(v - kLengthBase[slot], kLengthBits[slot]);
                break;
            }
            case Kind::Short: {
                std::uint32_t d = t.value - 1;
                int slot = shortSlot(d);
                symbol(kMain, kFirstShort + std::uint32_t(slot));
                extra(d - kShortBase[slot], kShortBits[slot]);
                break;
            }
            case Kind::Match: {
                std::uint32_t v = t.length - lengthBonus(t.value) - 3u;
                int slot = kSlots.length[v];
                symbol(kMain, kFirstMatch + std::uint32_t(slot));
                extra(v - kLengthBase[slot], kLengthBits[slot]);
                std::uint32_t d = t.value - 1;
                int dslot = distanceSlot(d);
                symbol(kDist, std::uint32_t(dslot));
                std::uint32_t offset = d - kDistance.base[dslot];
                int n = kDistance.bits[dslot];
                if (dslot > 9) {
                    // The upper bits plainly, the lowest four through their own code.
                    extra(offset >> 4, n - 4);
                    symbol(kLow, offset & 15);
                } else {
                    extra(offset, n);
                }
                break;
            }
            }
        }
        symbol(kMain, kEndOfBlock);
    };
    walk();
    const LengthTableCoding tables = chooseLengths(counts, codes.lengths);
    assignCanonicalCodes(codes.lengths + kMain, kMainSymbols, codes.codes + kMain);
    assignCanonicalCodes(codes.lengths + kDist, kDistanceSymbols, codes.codes + kDist);
    assignCanonicalCodes(codes.lengths + kLow, kLowSymbols, codes.codes + kLow);
    assignCanonicalCodes(codes.lengths + kLen, kLengthSymbols, codes.codes + kLen);

    bits_.write(0, 1);  // an LZ block, not PPM
    tables.write(bits_);
    std::memcpy(oldLengths_, codes.lengths, kTableSize);
    firstBlock_ = false;
    prices_.assume(codes.lengths);  // what the next block's symbols will likely cost
    sending = true;
    walk();  // ends with the end-of-block symbol
    if (last) {
        bits_.write(0, 1);  // the entry's data ends here
        bits_.write(1, 1);  // and a following solid entry starts with its own tables
    } else {
        bits_.write(1, 1);  // new tables follow
        bits_.alignToByte();
    }
    tokens_.clear();
    filterRecords_.clear();
}

// The code lengths of least cost, tables and symbols together: the optimal codes for the
// counts, or codes evened out over neighbouring symbols when their runs make the tables
// cheaper by more than the symbols lose. The first block's lengths are sent whole.
LengthTableCoding Pack29::chooseLengths(const std::uint32_t* counts, std::uint8_t* lengths) {
    static constexpr std::size_t kOffset[4] = {0, kMainSymbols, kMainSymbols + kDistanceSymbols,
                                               kMainSymbols + kDistanceSymbols + kLowSymbols};
    static constexpr std::size_t kSize[4] = {kMainSymbols, kDistanceSymbols, kLowSymbols, kLengthSymbols};
    auto build = [](const std::uint32_t* c, std::uint8_t* l) {
        for (int t = 0; t < 4; ++t) buildCodeLengths(c + kOffset[t], kSize[t], kMaxCodeLength, l + kOffset[t]);
    };
    auto symbolBits = [counts](const std::uint8_t* l) {
        std::size_t bits = 0;
        for (std::size_t i = 0; i < kTableSize; ++i) bits += std::size_t(counts[i]) * l[i];
        return bits;
    };
    // Each candidate as changes to the last block's lengths, when there are any the
    // decoder keeps, and from nothing (after unrelated data that is often cheaper).
    std::optional<LengthTableCoding> best;
    std::size_t bestBits = SIZE_MAX;
    auto weigh = [&](const std::uint8_t* candidate) {
        const std::size_t data = symbolBits(candidate);
        auto consider = [&](const std::uint8_t* old) {
            LengthTableCoding coding(candidate, old, kTableSize);
            if (coding.bits() + data >= bestBits) return;
            bestBits = coding.bits() + data;
            best = std::move(coding);
            if (candidate != lengths) std::memcpy(lengths, candidate, kTableSize);
        };
        consider(nullptr);
        if (!firstBlock_) consider(oldLengths_);
    };
    build(counts, lengths);
    weigh(lengths);
    for (int tolerance : {4, 8}) {
        std::uint32_t even[kTableSize];
        std::uint8_t candidate[kTableSize];
        for (int t = 0; t < 4; ++t) smoothCounts(counts + kOffset[t], kSize[t], tolerance, even + kOffset[t]);
        build(even, candidate);
        weigh(candidate);
    }
    return std::move(*best);
}

}  // namespace rar
