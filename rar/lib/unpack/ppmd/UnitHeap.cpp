#include "UnitHeap.h"

#include <cstring>

namespace rar::ppmd {

namespace {

// A free block, as the free lists and the merging pass see it. Allocated blocks start with a
// non-zero 16-bit value (a context's symbol count, or a symbol and its non-zero count), which is
// what tells them apart from free ones while merging.
struct FreeBlock {
    std::uint16_t stamp;      // 0 while merging: free
    std::uint16_t units;      // set while merging; 0 once merged into the block below it
    std::uint32_t nextFree;   // the free list of its size class
    std::uint32_t nextRun;    // while merging: the list of all free blocks
};
static_assert(sizeof(FreeBlock) == kUnitBytes);

constexpr unsigned kMaxMergedUnits = 0x10000;
constexpr unsigned kMergeEvery = 255;              // failed requests between two merging passes

}  // namespace

UnitHeap::Tables::Tables() {
    unsigned units = 0;
    for (unsigned c = 0; c < kSizeClasses; ++c) {
        unsigned step = c < 4 ? 1 : c < 8 ? 2 : c < 12 ? 3 : 4;
        for (unsigned k = 0; k < step; ++k) unitsClass[units++] = std::uint8_t(c);
        classUnits[c] = std::uint8_t(units);
    }
}

const UnitHeap::Tables& UnitHeap::tables() {
    static const Tables t;
    return t;
}

UnitHeap::UnitHeap() = default;

void UnitHeap::reserve(std::uint32_t bytes) {
    if (block_ && size_ == bytes) return;
    release();
    // Units are 4-aligned when the area ends on a multiple of 4; the start is never offset 0,
    // so 0 can mean "none". One more unit past the end holds the merging pass's end marker.
    std::uint32_t start = 4 - (bytes & 3);
    block_.reset(new std::uint8_t[std::size_t(start) + bytes + kUnitBytes]);
    size_ = bytes;
    start_ = start;
    end_ = start + bytes;
}

void UnitHeap::release() {
    block_.reset();
    size_ = 0;
}

void UnitHeap::clear() {
    std::memset(freeHeads_, 0, sizeof freeHeads_);
    text_ = start_;
    hiUnit_ = end_;
    // Seven eighths of the area (in whole units) are for units, the rest starts as text.
    unitsStart_ = loUnit_ = hiUnit_ - size_ / 8 / kUnitBytes * 7 * kUnitBytes;
    mergeCountdown_ = 0;
}

void UnitHeap::pushFree(std::uint32_t block, unsigned sizeClass) {
    auto* b = as<FreeBlock>(block);
    b->nextFree = freeHeads_[sizeClass];
    freeHeads_[sizeClass] = block;
}

std::uint32_t UnitHeap::popFree(unsigned sizeClass) {
    std::uint32_t block = freeHeads_[sizeClass];
    freeHeads_[sizeClass] = as<FreeBlock>(block)->nextFree;
    return block;
}

// A run of up to 128 units goes on the list of its size class; a run between two classes is cut
// into the smaller class and a piece of one to three units.
void UnitHeap::putRunOnFreeLists(std::uint32_t block, unsigned units) {
    unsigned c = classOf(units);
    if (unitsIn(c) != units) {
        --c;
        pushFree(block + unitsIn(c) * kUnitBytes, classOf(units - unitsIn(c)));
    }
    pushFree(block, c);
}

void UnitHeap::splitInto(std::uint32_t block, unsigned oldClass, unsigned newClass) {
    unsigned kept = unitsIn(newClass);
    putRunOnFreeLists(block + kept * kUnitBytes, unitsIn(oldClass) - kept);
}

std::uint32_t UnitHeap::allocUnits(unsigned sizeClass) {
    if (freeHeads_[sizeClass]) return popFree(sizeClass);
    std::uint32_t bytes = unitsIn(sizeClass) * kUnitBytes;
    if (bytes <= hiUnit_ - loUnit_) {
        std::uint32_t block = loUnit_;
        loUnit_ += bytes;
        return block;
    }
    return allocRare(sizeClass);
}

std::uint32_t UnitHeap::allocContext() {
    if (hiUnit_ != loUnit_) return hiUnit_ -= kUnitBytes;
    if (freeHeads_[0]) return popFree(0);
    return allocRare(0);
}

std::uint32_t UnitHeap::allocRare(unsigned sizeClass) {
    if (mergeCountdown_ == 0) {
        mergeFreeBlocks();
        if (freeHeads_[sizeClass]) return popFree(sizeClass);
    }
    for (unsigned c = sizeClass + 1; c < kSizeClasses; ++c) {
        if (freeHeads_[c]) {
            std::uint32_t block = popFree(c);
            splitInto(block, c, sizeClass);
            return block;
        }
    }
    // Last resort: take the units from the top of the text area.
    --mergeCountdown_;
    std::uint32_t bytes = unitsIn(sizeClass) * kUnitBytes;
    if (unitsStart_ - text_ > bytes) return unitsStart_ -= bytes;
    return 0;
}

std::uint32_t UnitHeap::growByOneUnit(std::uint32_t block, unsigned oldUnits) {
    unsigned oldClass = classOf(oldUnits);
    if (oldClass == classOf(oldUnits + 1)) return block;
    std::uint32_t moved = allocUnits(oldClass + 1);
    if (!moved) return 0;
    std::memcpy(at(moved), at(block), oldUnits * kUnitBytes);
    pushFree(block, oldClass);
    return moved;
}

std::uint32_t UnitHeap::shrink(std::uint32_t block, unsigned oldUnits, unsigned newUnits) {
    unsigned oldClass = classOf(oldUnits);
    unsigned newClass = classOf(newUnits);
    if (oldClass == newClass) return block;
    if (freeHeads_[newClass]) {
        std::uint32_t moved = popFree(newClass);
        std::memcpy(at(moved), at(block), newUnits * kUnitBytes);
        pushFree(block, oldClass);
        return moved;
    }
    splitInto(block, oldClass, newClass);
    return block;
}

// Joins free blocks with the free blocks right above them, then refills the free lists. The
// order of the visits decides which runs form and which blocks later requests get, so it is
// fixed: the most recently collected block first, collecting class by class, each list from
// its head.
void UnitHeap::mergeFreeBlocks() {
    mergeCountdown_ = kMergeEvery;

    std::uint32_t runs = 0;
    for (unsigned c = 0; c < kSizeClasses; ++c) {
        for (std::uint32_t block = freeHeads_[c]; block;) {
            auto* b = as<FreeBlock>(block);
            std::uint32_t next = b->nextFree;
            b->stamp = 0;
            b->units = std::uint16_t(unitsIn(c));
            b->nextRun = runs;
            runs = block;
            block = next;
        }
        freeHeads_[c] = 0;
    }
    // Neither the untouched gap nor the end of the area may be joined to a run.
    as<FreeBlock>(end_)->stamp = 1;
    if (loUnit_ != hiUnit_) as<FreeBlock>(loUnit_)->stamp = 1;

    for (std::uint32_t block = runs; block; block = as<FreeBlock>(block)->nextRun) {
        auto* b = as<FreeBlock>(block);
        if (b->units == 0) continue;
        unsigned units = b->units;
        for (;;) {
            auto* above = as<FreeBlock>(block + units * kUnitBytes);
            if (above->stamp != 0 || units + above->units >= kMaxMergedUnits) break;
            units += above->units;
            above->units = 0;
            b->units = std::uint16_t(units);
        }
    }

    for (std::uint32_t block = runs; block;) {
        auto* b = as<FreeBlock>(block);
        std::uint32_t next = b->nextRun;
        if (b->units != 0) {
            unsigned units = b->units;
            std::uint32_t at = block;
            for (; units > 128; units -= 128, at += 128 * kUnitBytes) pushFree(at, kSizeClasses - 1);
            putRunOnFreeLists(at, units);
        }
        block = next;
    }
}

}  // namespace rar::ppmd
