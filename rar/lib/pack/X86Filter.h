#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rar {

// The x86 call-and-jump filter as the archiver sends it: relative targets of E8 (call)
// and E9 (jmp) instructions made absolute, so that calls of one function look alike to
// the match finder. The decoders know this standard filter by its program's bytes.
struct X86Filter {
    // Largest block one filter record covers; the decoders keep a filter block in memory.
    static constexpr std::uint32_t kBlockSize = 0x1E000;

    // Whether data starting with these bytes is a program worth filtering.
    static bool suits(const std::uint8_t* head, std::size_t size);

    // Whether a block at this offset in its file is filtered: targets are offsets into
    // an image of 16 MiB, past which the transform would not be one to one.
    static bool covers(std::uint64_t fileOffset, std::size_t size);

    // Makes the targets in one block absolute; fileOffset is the block's offset in its file.
    // The decoder turns exactly these bytes back.
    static void encode(std::uint8_t* block, std::size_t size, std::uint32_t fileOffset);

    // The bytes that follow the filter symbol for a block of `length` bytes starting where
    // the record is read. The entry's first record carries the program; later ones refer
    // to it and restate the length only when it changed.
    static std::vector<std::uint8_t> record(bool first, std::uint32_t length, std::uint32_t lastLength);
};

}  // namespace rar
