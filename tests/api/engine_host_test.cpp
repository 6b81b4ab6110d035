// The host services: device contexts and the engine clock.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "qor/host.h"
#include "qor/qor.h"

namespace {

// The stride is three bytes a pixel rounded up to a multiple of four: width 5 needs 15 bytes and
// gets 16, width 4 fits exactly in 12, width 1 goes from 3 to 4.
TEST(HostDc, MemoryDcHoldsAZeroFilledPicture) {
    struct Case {
        int32_t width, height, stride;
    };
    for (const Case c : {Case{5, 3, 16}, Case{4, 1, 12}, Case{1, 2, 4}}) {
        const QorHandle dc = QorCreateMemoryDc(c.width, c.height);
        ASSERT_NE(dc, 0);
        QorPixels p{};
        ASSERT_EQ(QorGetDcPixels(dc, &p), 0);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.stride, c.stride);
        ASSERT_NE(p.bits, nullptr);
        // Sized by stride rather than width, so the padding at the end of each row must be zero
        // too: 16 * 3 = 48 bytes in the first case.
        const std::vector<uint8_t> zero(static_cast<size_t>(p.stride) * p.height, 0);
        EXPECT_EQ(std::memcmp(p.bits, zero.data(), zero.size()), 0);
        EXPECT_EQ(QorDeleteDc(dc), 0);
    }
}

TEST(HostDc, UnusableSizesGiveNoContext) {
    // The last pair is positive in both directions, but its byte count does not fit in 32 bits, so
    // a sign check alone would let it through.
    const int32_t sizes[][2] = {{0, 1}, {1, 0}, {-1, 5}, {5, -1}, {INT_MAX, INT_MAX}};
    for (const auto& s : sizes) EXPECT_EQ(QorCreateMemoryDc(s[0], s[1]), 0) << s[0] << "x" << s[1];
}

TEST(HostDc, WrapsTheHostsPixelsWithoutOwningThem) {
    std::vector<uint8_t> memory(20 * 4, 0xAB);
    EXPECT_EQ(QorWrapPixelsDc(nullptr, 4, 4, 20), 0);
    EXPECT_EQ(QorWrapPixelsDc(memory.data(), 0, 4, 20), 0);
    EXPECT_EQ(QorWrapPixelsDc(memory.data(), 4, -1, 20), 0);
    EXPECT_EQ(QorWrapPixelsDc(memory.data(), 7, 4, 20), 0);  // stride below width * 3
    // Six pixels take 18 of the 20 bytes, so a stride wider than the row is accepted.
    const QorHandle dc = QorWrapPixelsDc(memory.data(), 6, 4, 20);
    ASSERT_NE(dc, 0);
    QorPixels p{};
    ASSERT_EQ(QorGetDcPixels(dc, &p), 0);
    // The same address comes back, so drawing goes straight into the host's memory and that memory
    // must outlive the context.
    EXPECT_EQ(p.bits, memory.data());
    EXPECT_EQ(p.width, 6);
    EXPECT_EQ(p.height, 4);
    EXPECT_EQ(p.stride, 20);
    EXPECT_EQ(QorDeleteDc(dc), 0);
    EXPECT_EQ(memory[79], 0xAB);
}

TEST(HostDc, UnknownAndDeletedHandlesAreRefused) {
    QorPixels p{};
    const QorHandle dc = QorCreateMemoryDc(2, 2);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(QorGetDcPixels(dc, nullptr), -1);
    EXPECT_EQ(QorGetDcPixels(0, &p), -1);
    EXPECT_EQ(QorDeleteDc(0), -1);
    EXPECT_EQ(QorDeleteDc(dc + 12345), -1);
    ASSERT_EQ(QorDeleteDc(dc), 0);
    EXPECT_EQ(QorDeleteDc(dc), -1);
    EXPECT_EQ(QorGetDcPixels(dc, &p), -1);
    // A new context must not take over the value just deleted, or a stale handle would reach
    // somebody else's picture.
    const QorHandle next = QorCreateMemoryDc(2, 2);
    EXPECT_NE(next, dc);
    QorDeleteDc(next);
}

TEST(HostClock, ManualClockMovesOnlyWhenAdvancedAndWraps) {
    ASSERT_EQ(QorUseManualClock(0), 0);
    EXPECT_EQ(QorAdvanceClock(1), -1);
    ASSERT_EQ(QorUseManualClock(1), 0);
    EXPECT_EQ(QorClockNow(), 0u);
    ASSERT_EQ(QorAdvanceClock(5), 0);
    EXPECT_EQ(QorClockNow(), 5u);
    ASSERT_EQ(QorAdvanceClock(0), 0);
    EXPECT_EQ(QorClockNow(), 5u);
    // The clock is an unsigned 32-bit count: 5 + 4294967295 is 2^32 + 4, which wraps to 4.
    ASSERT_EQ(QorAdvanceClock(UINT32_MAX), 0);
    EXPECT_EQ(QorClockNow(), 4u);
    ASSERT_EQ(QorUseManualClock(1), 0);  // switching on again starts from 0
    EXPECT_EQ(QorClockNow(), 0u);
    ASSERT_EQ(QorUseManualClock(0), 0);
}

}  // namespace
