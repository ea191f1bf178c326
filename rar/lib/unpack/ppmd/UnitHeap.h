// The PPMd model's memory: one block of the size the archive declares, holding a text area that
// grows upward from the start and 12-byte units (contexts and symbol lists) that are handed out
// from the top and from free lists. Everything inside refers to everything else by 32-bit offsets
// from the block's start, so the layout is the same for 32- and 64-bit builds; offset 0 is "none".
//
// When a request cannot be met the model restarts from scratch, and the encoder did the same at the
// same symbol, so when a request fails matters as much as the data: the free lists, their order and
// the occasional merging of neighbouring free blocks follow the model's original allocator exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace rar::ppmd {

constexpr std::uint32_t kUnitBytes = 12;
constexpr unsigned kSizeClasses = 38;   // block sizes 1..4, 6..12 step 2, 15..24 step 3, 28..128 step 4

class UnitHeap {
public:
    UnitHeap();

    // Makes room for a model of `bytes` (a few bytes more for alignment and an end marker).
    // Keeps the block when the size is unchanged. Throws std::bad_alloc.
    void reserve(std::uint32_t bytes);
    void release();
    bool reserved() const { return block_ != nullptr; }
    std::uint32_t size() const { return size_; }

    // Forgets every allocation: the text area is empty, all units are free.
    void clear();

    std::uint8_t* at(std::uint32_t offset) const { return block_.get() + offset; }
    template <class T> T* as(std::uint32_t offset) const { return reinterpret_cast<T*>(at(offset)); }
    std::uint32_t offsetOf(const void* p) const {
        return std::uint32_t(static_cast<const std::uint8_t*>(p) - block_.get());
    }

    // Text area: the bytes the model has seen, written upward until they meet the units.
    std::uint32_t textEnd() const { return text_; }
    bool appendText(std::uint8_t byte) {   // false when the text area is full
        *at(text_++) = byte;
        return text_ < unitsStart_;
    }
    void dropLastText() { --text_; }

    // Unit allocation; 0 when memory ran out (the caller restarts the model).
    std::uint32_t allocContext();                 // one unit
    std::uint32_t allocUnits(unsigned sizeClass);
    // Moves a list of `oldUnits` units to a block one unit larger when its size class must change.
    std::uint32_t growByOneUnit(std::uint32_t block, unsigned oldUnits);
    std::uint32_t shrink(std::uint32_t block, unsigned oldUnits, unsigned newUnits);
    void freeUnits(std::uint32_t block, unsigned units) { pushFree(block, classOf(units)); }

    // The initial layout: the first context takes the top unit, its 256 symbols the lowest units.
    std::uint32_t takeTopUnit() { return hiUnit_ -= kUnitBytes; }
    std::uint32_t takeLowUnits(unsigned units) {
        std::uint32_t block = loUnit_;
        loUnit_ += units * kUnitBytes;
        return block;
    }

    static unsigned unitsIn(unsigned sizeClass) { return tables().classUnits[sizeClass]; }
    static unsigned classOf(unsigned units) { return tables().unitsClass[units - 1]; }

private:
    struct Tables {
        std::uint8_t classUnits[kSizeClasses];
        std::uint8_t unitsClass[128];
        Tables();
    };
    static const Tables& tables();

    void pushFree(std::uint32_t block, unsigned sizeClass);
    std::uint32_t popFree(unsigned sizeClass);
    void splitInto(std::uint32_t block, unsigned oldClass, unsigned newClass);
    void putRunOnFreeLists(std::uint32_t block, unsigned units);
    std::uint32_t allocRare(unsigned sizeClass);
    void mergeFreeBlocks();

    std::unique_ptr<std::uint8_t[]> block_;
    std::uint32_t size_ = 0;
    std::uint32_t start_ = 0;        // the first byte of the model's area (keeps the units 4-aligned)
    std::uint32_t end_ = 0;          // one past the area; an end-marker unit lies here
    std::uint32_t text_ = 0;
    std::uint32_t unitsStart_ = 0;   // lowest unit; the text area ends here
    std::uint32_t loUnit_ = 0;       // [loUnit_, hiUnit_) is never used yet
    std::uint32_t hiUnit_ = 0;
    std::uint32_t freeHeads_[kSizeClasses] = {};
    unsigned mergeCountdown_ = 0;
};

}  // namespace rar::ppmd
