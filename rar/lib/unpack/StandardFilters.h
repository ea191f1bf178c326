#pragma once
#include <cstddef>
#include <cstdint>

namespace rar {

// The data transforms that format-2.9 archives attach to blocks of output (executable
// code, tables, images, sound). Each undoes what the archiver did before compressing.
enum class FilterKind { X86Calls, X86CallsAndJumps, Itanium, Delta, Rgb, Audio };

// Largest block a filter works on, and the largest for those that need an output
// area beside the input.
inline constexpr std::uint32_t kFilterBlockLimit = 0x3C000;
inline constexpr std::uint32_t kSplitFilterBlockLimit = kFilterBlockLimit / 2;

struct FilterParameters {
    std::uint32_t registers[7] = {};  // the record's initial values, meaning per filter
    std::uint64_t fileOffset = 0;     // where the block starts within its file
};

// Transforms `size` bytes of `data`; the result is in `out` (for the in-place filters
// `out` receives a copy). Throws RarError(Damaged) for parameters the filter cannot
// work with.
void runStandardFilter(FilterKind kind, const FilterParameters& parameters, const std::uint8_t* data,
                       std::size_t size, std::uint8_t* out);

}  // namespace rar
