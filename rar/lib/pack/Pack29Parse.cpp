// The cheapest parse of a window of positions by the prices of the last block's codes:
// every literal, repeated distance, short match and chain match (at each length up to
// its longest) is weighed, and the path of least bits is sent.
#include <algorithm>
#include <climits>
#include <cstring>

#include "pack/Pack29.h"
#include "pack/Pack29Slots.h"

namespace rar {
namespace {

constexpr std::uint32_t kWindow = 4096;
// The hash heads of a position a few steps on are loaded while this one is weighed:
// nearly every lookup of them would miss the cache.
constexpr std::uint32_t kPrefetchAhead = 8;

// The lengths a step is weighed at: every one up to kEveryLength, then the last of each
// length slot (all of a slot cost the same) and the longest.
constexpr std::uint32_t kEveryLength = 12;
std::uint32_t nextLength(std::uint32_t length, std::uint32_t least, std::uint32_t longest) {
    if (length >= longest) return length + 1;
    if (length < kEveryLength) return length + 1;
    const std::uint32_t v = length + 1 - least;  // the sent value of the next length
    const int slot = kSlots.length[std::min<std::uint32_t>(v, 255)];
    const std::uint32_t slotEnd = kLengthBase[slot] + (1u << kLengthBits[slot]) - 1 + least;
    return std::min(slotEnd, longest);
}

}  // namespace

void Pack29::parseWindow(std::uint32_t limit) {
    const std::uint32_t start = pos_;
    std::uint32_t end = std::min(limit, start + kWindow);
    if (!filterBlocks_.empty() && filterBlocks_.front().start > start)
        end = std::min(end, filterBlocks_.front().start);
    const std::uint32_t size = end - start;
    if (nodes_.size() < kWindow + 1) nodes_.resize(kWindow + 1);
    // Nodes are cleared as steps come to reach them: most windows end early, at a long match.
    std::uint32_t cleared = 0;
    nodes_[0].cost = 0;
    std::memcpy(nodes_[0].recent, recent_, sizeof recent_);
    nodes_[0].lastLength = lastLength_;

    auto relax = [&](std::uint32_t from, std::uint32_t length, int cost, Kind kind, std::uint32_t value) {
        Node& n = nodes_[from + length];
        if (cost < n.cost) {
            n.cost = cost;
            n.from = from;
            n.length = length;
            n.kind = kind;
            n.value = value;
        }
    };

    // A match this long ends the window: it is taken as it is, as the lazy coder would.
    std::uint32_t stop = size;
    Found found[kMaxMatch];
    for (std::uint32_t j = 0; j < size; ++j) {
        Node& n = nodes_[j];
        if (j > 0) {
            // The recent distances after the step that reached this position.
            const Node& f = nodes_[n.from];
            std::memcpy(n.recent, f.recent, sizeof n.recent);
            n.lastLength = f.lastLength;
            if (n.kind == Kind::Match || n.kind == Kind::Short) {
                std::memmove(n.recent + 1, n.recent, 3 * sizeof n.recent[0]);
                n.recent[0] = n.value;
                n.lastLength = n.length;
            } else if (n.kind == Kind::Repeat) {
                std::uint32_t d = n.recent[n.value];
                for (std::uint32_t r = n.value; r > 0; --r) n.recent[r] = n.recent[r - 1];
                n.recent[0] = d;
                n.lastLength = n.length;
            }
        }
        const std::uint32_t position = start + j;
        insertUpTo(position);
        prefetchHeads(position + kPrefetchAhead);
        const int base = n.cost;
        const std::uint8_t byte = *at(position);

        const std::uint32_t fullLimit = matchLimit(position);
        const std::uint32_t within = std::min(fullLimit, end - position);
        for (; cleared < j + std::max<std::uint32_t>(within, 1); ++cleared) nodes_[cleared + 1].cost = INT_MAX;
        relax(j, 1, base + prices_.literalCost(byte), Kind::Literal, byte);
        if (fullLimit < 2) continue;
        const std::uint32_t reach = reachAt(position);
        bool longOne = false;
        for (std::uint32_t r = 0; r < 4 && !longOne; ++r) {
            std::uint32_t d = n.recent[r];
            if (d == 0 || d > reach) continue;
            std::uint32_t len = matchLength(position, d, fullLimit);
            if (len >= std::uint32_t(level_.niceLength)) longOne = true;
            if (r == 0 && n.lastLength != 0 && len >= n.lastLength && n.lastLength <= within)
                relax(j, n.lastLength, base + prices_.lastCost(), Kind::Last, 0);
            len = std::min(len, within);
            for (std::uint32_t l = 2; l <= len; l = nextLength(l, 2, len))
                relax(j, l, base + prices_.repeatCost(r, l), Kind::Repeat, r);
        }
        if (!longOne) {
            std::uint32_t candidate = head2_[std::uint32_t(byte) << 8 | at(position)[1]];
            if (within >= 2 && candidate < position && position - candidate <= std::min<std::uint32_t>(256, reach) &&
                matchLength(position, position - candidate, 2) == 2)
                relax(j, 2, base + prices_.shortCost(position - candidate), Kind::Short, position - candidate);
            const std::size_t count = collectMatches(position, fullLimit, reach, found);
            if (count > 0 && found[count - 1].length >= std::uint32_t(level_.niceLength)) longOne = true;
            std::uint32_t shorter = 2;
            for (std::size_t k = 0; k < count && !longOne; ++k) {
                const std::uint32_t d = found[k].distance;
                const std::uint32_t top = std::min(found[k].length, within);
                const int far = base + prices_.distanceCost(d);
                const std::uint32_t least = 3 + lengthBonus(d);
                for (std::uint32_t l = std::max(shorter + 1, least); l <= top; l = nextLength(l, least, top))
                    relax(j, l, far + prices_.matchLengthCost(d, l), Kind::Match, d);
                shorter = found[k].length;
            }
        }
        if (longOne) {
            stop = j;
            break;
        }
    }

    // Back from the stop along the cheapest steps, then forward sending them.
    std::vector<Choice>& path = path_;
    path.clear();
    for (std::uint32_t j = stop; j > 0; j = nodes_[j].from) {
        const Node& n = nodes_[j];
        Choice c;
        c.kind = n.kind;
        c.value = n.value;
        c.length = n.length;
        path.push_back(c);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) take(*it);
    if (stop < size) take(bestAt(pos_));
}

}  // namespace rar
