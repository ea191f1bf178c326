// The write-behind stage: bytes reach the target in order whatever way they come, a
// failing target stops the entry with its own error, and an abandoned entry leaves
// the target alone.
#include <gtest/gtest.h>

#include <cstring>
#include <ios>
#include <memory>
#include <vector>

#include "streams/WriteBehind.h"

namespace {

using rar::WriteBehind;

std::vector<std::uint8_t> pattern(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t((i * 131 + seed) >> 3);
    return bytes;
}

// Fails with a write error once it has received `failAfter` bytes.
class FailingSink : public rar::DataSink {
public:
    explicit FailingSink(std::size_t failAfter) : failAfter_(failAfter) {}
    void write(const std::uint8_t*, std::size_t size) override {
        received += size;
        if (received >= failAfter_) throw std::ios_base::failure("write failed");
    }
    std::size_t received = 0;

private:
    std::size_t failAfter_;
};

TEST(WriteBehind, BytesArriveInOrderFromCopiesAndFilledBuffersAcrossEntries) {
    WriteBehind behind;
    for (unsigned entry = 0; entry < 3; ++entry) {
        // Sizes that straddle the buffers, and filled buffers between copies.
        const auto expected = pattern(3 * WriteBehind::kBufferSize + 12345 + entry, entry);
        rar::VectorSink target;
        behind.begin(target);
        std::size_t at = 0;
        const std::size_t steps[] = {1, 7, 65536, WriteBehind::kBufferSize - 3, 0, 100000};
        for (std::size_t i = 0; at < expected.size(); ++i) {
            const std::size_t step = steps[i % 6];
            if (step == 0) {  // fill a buffer in place, as stored data does
                std::uint8_t* to = behind.take();
                const std::size_t n = std::min(behind.room(), expected.size() - at);
                std::memcpy(to, expected.data() + at, n);
                behind.give(n);
                at += n;
            } else {
                const std::size_t n = std::min(step, expected.size() - at);
                behind.write(expected.data() + at, n);
                at += n;
            }
        }
        behind.finish();
        EXPECT_EQ(target.bytes, expected) << "entry " << entry;
    }
}

TEST(WriteBehind, TargetFailureEndsTheEntryWithItsErrorAndTheNextEntryWorks) {
    WriteBehind behind;
    FailingSink failing(2 * WriteBehind::kBufferSize);
    behind.begin(failing);
    const auto bytes = pattern(WriteBehind::kBufferSize, 1);
    // The producer hears of the failure while writing on or, at the latest, at finish().
    EXPECT_THROW(
        {
            for (int i = 0; i < 16; ++i) behind.write(bytes.data(), bytes.size());
            behind.finish();
        },
        std::ios_base::failure);
    EXPECT_EQ(failing.received, 2 * WriteBehind::kBufferSize) << "nothing reaches a target after its failure";

    rar::VectorSink next;
    behind.begin(next);
    behind.write(bytes.data(), bytes.size());
    behind.finish();
    EXPECT_EQ(next.bytes, bytes);
}

TEST(WriteBehind, SmallEntryWhoseTargetFailsEndsWithItsErrorAndLeavesNoBufferBehind) {
    // An entry within one buffer reaches the target at finish(), from the caller's thread.
    WriteBehind behind;
    const auto bytes = pattern(1000, 3);
    for (std::size_t entry = 0; entry < 2 * WriteBehind::kBufferCount; ++entry) {
        FailingSink failing(1);
        behind.begin(failing);
        std::memcpy(behind.take(), bytes.data(), bytes.size());
        behind.give(bytes.size());
        EXPECT_THROW(behind.finish(), std::ios_base::failure) << "entry " << entry;
    }
    rar::VectorSink next;
    behind.begin(next);
    behind.write(bytes.data(), bytes.size());
    behind.finish();
    EXPECT_EQ(next.bytes, bytes) << "every buffer came back after the failures";
}

TEST(WriteBehind, AbandonedEntryLeavesTheTargetAloneOnceItReturns) {
    WriteBehind behind;
    const auto bytes = pattern(WriteBehind::kBufferSize / 2 + 5, 2);
    {
        auto target = std::make_unique<rar::VectorSink>();
        behind.begin(*target);
        for (int i = 0; i < 9; ++i) behind.write(bytes.data(), bytes.size());
        behind.abandon();
        target.reset();  // freed: a late write would be caught by the sanitizers
    }
    rar::VectorSink next;
    behind.begin(next);
    behind.write(bytes.data(), bytes.size());
    behind.finish();
    EXPECT_EQ(next.bytes, bytes) << "no byte of the abandoned entry reaches the next one";
}

}  // namespace
