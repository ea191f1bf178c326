#include "pack/LengthTableCoding.h"

#include <algorithm>
#include <climits>

#include "pack/HuffmanLengths.h"

namespace rar {
namespace {

constexpr std::uint8_t kRepeatShort = 16, kRepeatLong = 17, kZerosShort = 18, kZerosLong = 19;
constexpr std::size_t kShortRun = 10, kLongRun = 138;
constexpr std::size_t kMaxLengths = 404;
// A symbol the last round's code left out is priced as a long code: using it adds to
// the 20 lengths sent and lengthens the others.
constexpr int kUnusedPrice = 8;

// The 20 lengths: four bits each, a run of 3..17 zeros as 15 and the run less two, and 15
// itself as 15 and 0.
std::size_t headerBits(const std::uint8_t* codeLengths) {
    std::size_t bits = 0;
    for (std::size_t i = 0; i < LengthTableCoding::kSymbols;) {
        std::size_t run = 0;
        while (codeLengths[i] == 0 && i + run < LengthTableCoding::kSymbols && run < 17 && codeLengths[i + run] == 0)
            ++run;
        if (run >= 3) {
            bits += 8;
            i += run;
            continue;
        }
        bits += codeLengths[i] == 15 ? 8 : 4;
        ++i;
    }
    return bits;
}

// The items of least total price: for each position from the end, the cheapest of a
// single change or a run starting there. Within a run, longer is never dearer for the
// same symbol, so only the longest of each symbol and a few shorter ones (leaving room
// for a run after it) are tried.
void cheapestItems(const std::uint8_t* lengths, const std::uint8_t* old, std::size_t n, const int* price,
                   std::vector<LengthTableCoding::Item>& items) {
    struct Step {
        int cost;
        std::uint16_t length;
        LengthTableCoding::Item item;
    };
    Step best[kMaxLengths + 1];
    std::uint16_t zeros[kMaxLengths + 1], same[kMaxLengths + 1];  // runs of zeros / of the length before
    best[n].cost = 0;
    zeros[n] = same[n] = 0;
    for (std::size_t i = n; i-- > 0;) {
        zeros[i] = lengths[i] == 0 ? std::uint16_t(zeros[i + 1] + 1) : 0;
        same[i] = i > 0 && lengths[i] == lengths[i - 1] ? std::uint16_t(i + 1 < n && lengths[i + 1] == lengths[i] ? same[i + 1] + 1 : 1)
                                                        : 0;
    }
    for (std::size_t i = n; i-- > 0;) {
        Step& s = best[i];
        const std::uint8_t change = std::uint8_t((lengths[i] - old[i]) & 15);
        s = {price[change] + best[i + 1].cost, 1, {change, 0, 0}};
        auto runs = [&](std::size_t available, std::uint8_t shortSymbol, std::uint8_t longSymbol) {
            const int shortPrice = price[shortSymbol] + 3, longPrice = price[longSymbol] + 7;
            for (std::size_t run = 3; run <= std::min(available, kShortRun); ++run) {
                const int cost = shortPrice + best[i + run].cost;
                if (cost < s.cost) s = {cost, std::uint16_t(run), {shortSymbol, 3, std::uint8_t(run - 3)}};
            }
            const std::size_t longest = std::min(available, kLongRun);
            for (std::size_t run = longest; run > kShortRun && run + 3 > longest; --run) {
                const int cost = longPrice + best[i + run].cost;
                if (cost < s.cost) s = {cost, std::uint16_t(run), {longSymbol, 7, std::uint8_t(run - 11)}};
            }
        };
        if (zeros[i] >= 3) runs(zeros[i], kZerosShort, kZerosLong);
        if (same[i] >= 3) runs(same[i], kRepeatShort, kRepeatLong);
    }
    items.clear();
    for (std::size_t i = 0; i < n; i += best[i].length) items.push_back(best[i].item);
}

}  // namespace

LengthTableCoding::LengthTableCoding(const std::uint8_t* lengths, const std::uint8_t* old, std::size_t n)
    : changes_(old != nullptr) {
    static constexpr std::uint8_t kNothing[kMaxLengths] = {};
    if (!old) old = kNothing;
    n = std::min(n, kMaxLengths);
    int price[kSymbols];
    std::fill(price, price + kSymbols, 4);
    bits_ = SIZE_MAX;
    std::vector<Item> items;
    items.reserve(n);
    for (int round = 0; round < 2; ++round) {
        cheapestItems(lengths, old, n, price, items);
        std::uint32_t counts[kSymbols] = {};
        for (const Item& it : items) ++counts[it.symbol];
        std::uint8_t codeLengths[kSymbols];
        buildCodeLengths(counts, kSymbols, 15, codeLengths);
        std::size_t bits = 1 + headerBits(codeLengths);
        for (const Item& it : items) bits += codeLengths[it.symbol] + it.extraBits;
        if (bits >= bits_) break;  // the prices have settled
        bits_ = bits;
        items_.swap(items);
        std::copy(codeLengths, codeLengths + kSymbols, codeLengths_);
        for (std::size_t s = 0; s < kSymbols; ++s) price[s] = codeLengths[s] ? codeLengths[s] : kUnusedPrice;
    }
}

void LengthTableCoding::write(BitOutput& out) const {
    out.write(changes_ ? 1 : 0, 1);
    for (std::size_t i = 0; i < kSymbols;) {
        if (codeLengths_[i] == 0) {
            std::size_t run = 0;
            while (i + run < kSymbols && run < 17 && codeLengths_[i + run] == 0) ++run;
            if (run >= 3) {
                out.write(15, 4);
                out.write(std::uint32_t(run - 2), 4);
                i += run;
                continue;
            }
        }
        out.write(codeLengths_[i], 4);
        if (codeLengths_[i] == 15) out.write(0, 4);  // 15 itself, not a run of zeros
        ++i;
    }
    std::uint32_t codes[kSymbols];
    assignCanonicalCodes(codeLengths_, kSymbols, codes);
    for (const Item& it : items_) {
        out.write(codes[it.symbol], codeLengths_[it.symbol]);
        if (it.extraBits) out.write(it.extra, it.extraBits);
    }
}

}  // namespace rar
