/*
 * Builds length-limited Huffman code lengths from symbol counts and gives the symbols canonical
 * codes. buildCodeLengths keeps only symbols with nonzero counts and builds an ordinary Huffman
 * tree with the two-queue method. While that tree is deeper than allowed, it halves every weight,
 * keeping each at least 1, and builds again. assignCanonicalCodes then numbers the symbols of each
 * length in symbol order, shorter lengths first. smoothCounts is a separate step that evens out
 * stretches of similar counts, so runs of equal lengths, which the code-length coding can store as
 * repeats, become likelier.
 */
#include "pack/HuffmanLengths.h"

#include <algorithm>
#include <vector>

namespace rar {
namespace {

// Depths of an unrestricted Huffman tree; returns the deepest.
int huffmanDepths(const std::vector<std::uint64_t>& weights, std::vector<int>& depth) {
    const std::size_t n = weights.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // Ties have no set order; any order gives a valid tree.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weights[a] < weights[b]; });
    // Two queues: the sorted leaves and the inner nodes, which come out in order.
    std::vector<std::uint64_t> weight(2 * n);
    std::vector<std::size_t> parent(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) weight[i] = weights[order[i]];
    // leaf walks the sorted leaves and inner walks the inner nodes made so far, in [inner, next).
    // Each new node weighs at least as much as the one before it, so both queues stay sorted and
    // take() returns the lightest node, with ties going to the leaf.
    std::size_t leaf = 0, inner = n, next = n;
    auto take = [&]() {
        if (leaf < n && (inner >= next || weight[leaf] <= weight[inner])) return leaf++;
        return inner++;
    };
    // n leaves need n-1 merges; the last node made, next-1, is the root.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        std::size_t a = take(), b = take();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = next;
        ++next;
    }
    std::vector<int> nodeDepth(2 * n, 0);
    int deepest = 0;
    // A parent always has a higher index than its children, so walking down fills in a parent
    // before its children. The i-- test skips the root, which keeps depth 0. Example: weights
    // 1,1,2 merge 1+1 into node 3, then 2 and node 3 into root 4, giving depths 2,2,1.
    for (std::size_t i = next - 1; i-- > 0;) {
        nodeDepth[i] = nodeDepth[parent[i]] + 1;
        if (i < n) {
            depth[order[i]] = nodeDepth[i];
            deepest = std::max(deepest, nodeDepth[i]);
        }
    }
    return deepest;
}

}  // namespace

void buildCodeLengths(const std::uint32_t* counts, std::size_t symbols, int maxLength, std::uint8_t* lengths) {
    std::vector<std::size_t> used;
    std::vector<std::uint64_t> weights;
    for (std::size_t i = 0; i < symbols; ++i) {
        lengths[i] = 0;
        if (counts[i] != 0) {
            used.push_back(i);
            weights.push_back(counts[i]);
        }
    }
    // With no used symbols every length stays 0. A lone symbol still gets a 1-bit code, since
    // length 0 marks a symbol without a code.
    if (used.empty()) return;
    if (used.size() == 1) {
        lengths[used[0]] = 1;
        return;
    }
    std::vector<int> depth(used.size());
    // When the tree is too deep, flatten the counts and build again: the rare symbols
    // gain weight relative to the frequent ones until every code fits.
    while (huffmanDepths(weights, depth) > maxLength)
        for (auto& w : weights) w = (w >> 1) | 1;
    for (std::size_t k = 0; k < used.size(); ++k) lengths[used[k]] = std::uint8_t(depth[k]);
}

void assignCanonicalCodes(const std::uint8_t* lengths, std::size_t symbols, std::uint32_t* codes) {
    std::uint32_t perLength[33] = {};
    // Counts the symbols of each length; length 0 is then cleared so unused symbols use up no
    // codes.
    for (std::size_t i = 0; i < symbols; ++i) ++perLength[lengths[i]];
    perLength[0] = 0;
    std::uint32_t next[33] = {};
    std::uint32_t code = 0;
    // Each length's first code follows the last code of the length before, shifted left by one:
    // lengths 1,2,2 give codes 0, 10 and 11.
    for (int len = 1; len <= 32; ++len) {
        next[len] = code;
        code = (code + perLength[len]) << 1;
    }
    for (std::size_t i = 0; i < symbols; ++i) codes[i] = lengths[i] ? next[lengths[i]]++ : 0;
}

void smoothCounts(const std::uint32_t* counts, std::size_t symbols, int toleranceSixteenths, std::uint32_t* out) {
    constexpr std::size_t kShortestStretch = 4;  // a run of the code-length coding takes three or more
    std::copy(counts, counts + symbols, out);
    for (std::size_t start = 0; start < symbols;) {
        // A zero count ends a stretch and stays 0 in out.
        if (counts[start] == 0) {
            ++start;
            continue;
        }
        std::uint64_t sum = counts[start];
        std::size_t end = start + 1;
        for (; end < symbols && counts[end] != 0; ++end) {
            // A count joins while it lies within toleranceSixteenths/16 of the stretch's rounded
            // mean, plus a slack of one: with tolerance 4 and mean 100, counts 74 to 126 join.
            const std::uint64_t n = end - start, mean = (sum + n / 2) / n;
            const std::uint64_t diff = counts[end] > mean ? counts[end] - mean : mean - counts[end];
            if (diff * 16 > mean * std::uint64_t(toleranceSixteenths) + 16) break;
            sum += counts[end];
        }
        // Shorter stretches keep their counts. A longer one takes its rounded mean, at least 1, so
        // no symbol drops out.
        if (end - start >= kShortestStretch) {
            const std::uint64_t n = end - start;
            const std::uint32_t mean = std::uint32_t(std::max<std::uint64_t>(1, (sum + n / 2) / n));
            std::fill(out + start, out + end, mean);
        }
        start = end;
    }
}

}  // namespace rar
