// Reads of an archive file: small ones come from a window of the file read at once,
// large ones straight from the file. Whatever the order, every read must give the
// file's own bytes and stop at its end.
#include "ScratchFolder.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "streams/ByteSource.h"
#include "support/TestFiles.h"

namespace {

using rar::FileSource;
constexpr std::size_t kWindow = FileSource::kWindowSize;

std::vector<std::uint8_t> numbered(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 7 + (i >> 8));
    return bytes;
}

TEST(FileSource, EveryReadGivesTheFilesBytesUpToItsEnd) {
    struct Read { std::uint64_t offset; std::size_t size; };
    const std::size_t fileSize = 3 * kWindow + 100;
    // In this order: header-like reads in one window, one that runs past the window's end,
    // large reads between, reads back inside an older window, and at and past the end.
    const std::vector<Read> reads = {
        {0, 7}, {7, 13}, {20, 16}, {kWindow - 10, 30}, {kWindow - 10, 8}, {100, kWindow},
        {5, 3}, {2 * kWindow, kWindow / 2 + 1}, {fileSize - 40, 16}, {fileSize - 24, 100},
        {fileSize - 8, 8}, {fileSize - 1, 2}, {fileSize, 4}, {fileSize + 10, 4}, {0, fileSize + 50},
    };
    test_support::ScratchFolder temp;
    const auto bytes = numbered(fileSize);
    rartest::writeFileBytes(temp.Root() / "a.rar", bytes);
    FileSource source(rartest::utf8(temp.Root() / "a.rar"));
    ASSERT_EQ(source.size(), fileSize);
    for (const auto& r : reads) {
        std::vector<std::uint8_t> out(r.size, 0xEE);
        const std::size_t got = source.readAt(r.offset, out.data(), r.size);
        const std::size_t expected = r.offset >= fileSize ? 0 : std::min<std::size_t>(r.size, fileSize - r.offset);
        ASSERT_EQ(got, expected) << "read of " << r.size << " at " << r.offset;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + got, bytes.begin() + std::ptrdiff_t(r.offset)))
            << "read of " << r.size << " at " << r.offset;
    }
}

TEST(FileSource, FileSmallerThanTheWindow) {
    test_support::ScratchFolder temp;
    const auto bytes = numbered(50);
    rartest::writeFileBytes(temp.Root() / "small.rar", bytes);
    FileSource source(rartest::utf8(temp.Root() / "small.rar"));
    std::uint8_t out[16];
    ASSERT_EQ(source.readAt(40, out, 16), 10u);
    EXPECT_TRUE(std::equal(out, out + 10, bytes.begin() + 40));
    ASSERT_EQ(source.readAt(0, out, 16), 16u);
    EXPECT_TRUE(std::equal(out, out + 16, bytes.begin()));
}

}  // namespace
