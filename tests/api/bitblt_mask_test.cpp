// BitBltMask as a host uses it: capture pixels from its own device context
// into a plane, with the engine stopped (the call needs no running engine).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qor/host.h"
#include "qor/qor.h"

namespace {

// The first test copies into a 5 x 5 plane, narrower and taller than this picture, so a full-size
// copy is cut at the right edge and can run past the last picture row.
constexpr int32_t kDcW = 6, kDcH = 4;

// Within 6 x 4 pixels of three bytes the values run from 1 to 254, with no repeats. None equals 0
// or the 0xEE fill, so a byte tells which pixel and channel it came from, or that it was not
// copied.
uint8_t Channel(int32_t x, int32_t y, int32_t byte) {
    return static_cast<uint8_t>(10 * x + y + 100 * byte + 1);
}

// The host's own picture, wrapped as a device context.
struct HostPicture {
    // Rows are 20 bytes: 18 of pixels and 2 of padding. The device context points into this
    // vector, so it is deleted in the destructor body, before the vector goes.
    std::vector<uint8_t> memory = std::vector<uint8_t>(kDcH * 20);
    QorHandle dc = 0;
    HostPicture() {
        for (int32_t y = 0; y < kDcH; ++y)
            for (int32_t x = 0; x < kDcW; ++x)
                for (int b = 0; b < 3; ++b) memory[y * 20 + x * 3 + b] = Channel(x, y, b);
        dc = QorWrapPixelsDc(memory.data(), kDcW, kDcH, 20);
    }
    ~HostPicture() { QorDeleteDc(dc); }
};

// A plane the host lays out itself, as FILMPROP_MASK would hand it over.
struct Plane {
    std::vector<uint8_t> memory;
    PixelBuffer buffer{};
    Plane(int32_t w, int32_t h, uint32_t bpp, uint8_t fill) : memory(static_cast<size_t>(w * h * bpp), fill) {
        // The rows have no padding, and the buffer only borrows the vector's bytes, so the vector
        // must not be resized afterwards.
        buffer = PixelBuffer{w, h, w, h, static_cast<uint32_t>(w) * bpp, memory.data(), bpp};
    }
    uint8_t at(int32_t x, int32_t y, int32_t b = 0) const {
        return memory[y * buffer.stride + x * buffer.bytesPerPixel + b];
    }
};

TEST(BitBltMaskTest, OneBytePlaneReceivesTheBlueByte) {
    const struct {
        int32_t dstX, dstY, w, h, srcX, srcY;
    } cases[] = {
        {0, 0, 6, 4, 0, 0},
        {0, 0, 6, 4, 2, 1},
        {-1, 2, 6, 4, 0, 0},
        {0, 0, 10, 10, 0, 0},
        {0, 0, 6, 4, -2, -1},
        {4, 4, 6, 4, 0, 0},
        {1, 1, 60000, 60000, 3, 2},
        {0, 0, -6, 4, 0, 0},
        {0, 0, 6, 0, 0, 0},
        {9, 0, 6, 4, 0, 0},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0},
    };
    HostPicture host;
    ASSERT_NE(host.dc, 0);
    for (const auto& c : cases) {
        // A fresh plane for each case keeps bytes copied by an earlier case from passing as this
        // one's.
        Plane mask(5, 5, 1, 0xEE);
        EXPECT_EQ(BitBltMask(&mask.buffer, c.dstX, c.dstY, c.w, c.h, host.dc, c.srcX, c.srcY), 0);
        const std::string what = std::to_string(c.dstX) + "," + std::to_string(c.dstY) + " " +
                                 std::to_string(c.w) + "x" + std::to_string(c.h) + " from " +
                                 std::to_string(c.srcX) + "," + std::to_string(c.srcY);
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                // Pixel (x, y) takes capture pixel (cx, cy) when that lies in the
                // copied part of the width x height capture; the capture holds the
                // context's pixels where it has them and 0 elsewhere.
                const int64_t cx = int64_t{x} - c.dstX + c.srcX, cy = int64_t{y} - c.dstY + c.srcY;
                // For source (2, 1) and size 6 x 4, cx is x + 2 and must lie in 2 to 5, so columns
                // 0 to 3 are written and column 4 keeps 0xEE. The sums are 64-bit because x -
                // INT32_MIN does not fit in 32 bits.
                const bool arrives =
                    cx >= std::max(0, c.srcX) && cx < std::min<int64_t>(c.w, int64_t{c.srcX} + c.w) &&
                    cy >= std::max(0, c.srcY) && cy < std::min<int64_t>(c.h, int64_t{c.srcY} + c.h);
                // No lower bound is needed: the value is used only when the pixel arrives, and
                // then cx and cy are at least 0.
                const bool inPicture = cx < kDcW && cy < kDcH;
                const uint8_t expected = !arrives    ? 0xEE
                                         : inPicture ? Channel(int32_t(cx), int32_t(cy), 0)
                                                     : 0;
                ASSERT_EQ(mask.at(x, y), expected) << what << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(BitBltMaskTest, ColourPlaneReceivesThePixels) {
    const QorHandle dc = QorCreateMemoryDc(3, 2);
    QorPixels pixels{};
    ASSERT_EQ(QorGetDcPixels(dc, &pixels), 0);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            for (int b = 0; b < 3; ++b) pixels.bits[y * pixels.stride + x * 3 + b] = Channel(x, y, b);
    Plane colour(4, 3, 3, 0xEE);
    EXPECT_EQ(BitBltMask(&colour.buffer, 1, 1, 3, 2, dc, 0, 0), 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            for (int b = 0; b < 3; ++b) {
                // The copy starts at (1, 1) and reaches the far corner, so only row 0 and column 0
                // keep the fill. Byte 2 at (3, 2) is Channel(2, 1, 2), which is 222.
                const bool in = x >= 1 && y >= 1;
                ASSERT_EQ(colour.at(x, y, b), in ? Channel(x - 1, y - 1, b) : 0xEE)
                    << x << "," << y << "," << b;
            }
    QorDeleteDc(dc);
}

TEST(BitBltMaskTest, UnusableArgumentsChangeNothing) {
    HostPicture host;
    Plane mask(4, 4, 1, 0xEE);
    // No context is created after this one is deleted, so its handle cannot have been given out
    // again when the loop uses it.
    const QorHandle deleted = QorCreateMemoryDc(4, 4);
    QorDeleteDc(deleted);
    for (QorHandle dc : {QorHandle{0}, QorHandle{12345}, deleted}) {
        EXPECT_EQ(BitBltMask(&mask.buffer, 0, 0, 4, 4, dc, 0, 0), 0);
        for (int32_t i = 0; i < 16; ++i) ASSERT_EQ(mask.memory[i], 0xEE) << "device context " << dc;
    }
    // The context is valid here, which leaves the missing plane, and then the zeroed one, as the
    // only unusable argument.
    EXPECT_EQ(BitBltMask(nullptr, 0, 0, 4, 4, host.dc, 0, 0), 0);
    PixelBuffer none{};
    EXPECT_EQ(BitBltMask(&none, 0, 0, 4, 4, host.dc, 0, 0), 0);
}

}  // namespace
