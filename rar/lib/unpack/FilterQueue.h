#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "StandardFilters.h"

namespace rar {

// The filter records of a format-2.9 stream: the programs they define (recognised by
// checksum and size as one of the standard filters) and the blocks of output waiting
// for a filter, in the order the records came.
class FilterQueue {
public:
    struct Pending {
        FilterKind kind;
        FilterParameters parameters;
        std::uint64_t start;   // stream position of the block
        std::uint32_t length;
    };

    void clear();

    // Parses one record; `position` is the stream position at which it was read.
    // Throws RarError(Damaged) for a malformed record and RarError(UnsupportedMethod)
    // for a program that is not one of the standard filters.
    void addRecord(std::uint8_t flags, const std::uint8_t* data, std::size_t size, std::uint64_t position);

    const Pending* first() const { return pending_.empty() ? nullptr : &pending_.front(); }
    // Runs the first pending filter, and the ones queued for the same block after it,
    // on `block` (its bytes from the stream). Returns the filtered bytes.
    const std::vector<std::uint8_t>& runFirst(const std::uint8_t* block, std::uint64_t fileStart);
    // Forgets blocks that start before `position` (left behind by an earlier entry).
    void dropBefore(std::uint64_t position);

private:
    struct Program {
        FilterKind kind;
        std::uint32_t lastLength = 0;
        std::uint32_t usage = 0;
    };

    std::vector<Program> programs_;
    std::deque<Pending> pending_;
    std::size_t lastProgram_ = 0;
    std::vector<std::uint8_t> in_, out_;
};

}  // namespace rar
