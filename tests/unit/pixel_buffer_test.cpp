// Plane primitives: geometry, clipped copies, fills, crops, views and
// surfaces, including planes whose memory could not be had.
#include "render/pixel_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "render/surface.h"

namespace {

using qor::PixelAddress;
using qor::Rect;
using Box = std::array<int32_t, 4>;

// Puts the four edges into an array, so that one comparison covers the whole rectangle and a
// failure prints every edge.
Box B(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Owns a plane from qor::Allocate for the length of a scope. The plane starts zeroed, so Allocate
// sees it as empty, and the destructor releases it even when a failed ASSERT leaves the test
// early. A refused size still gives a usable object, with a plane that has no memory.
struct Heap {
    PixelBuffer p{};
    Heap(int32_t w, int32_t h, uint32_t bpp) { qor::Allocate(p, w, h, bpp); }
    ~Heap() { qor::Release(p); }
    // PixelAddress takes the row before the column, while this takes x first. It returns null for
    // a plane without memory, so call this only on planes that have some.
    uint8_t& at(int32_t x, int32_t y, int32_t byte = 0) { return PixelAddress(p, y, x)[byte]; }
};

// The same scope ownership for a surface, which also passes wherever a PixelBuffer is expected.
// ConstructSurface runs before Create24, and the destructor runs even after a test has destroyed
// or recreated the surface itself.
struct Surf {
    qor::Surface s;
    Surf(int32_t w, int32_t h) {
        qor::ConstructSurface(s);
        qor::Create24(s, w, h);
    }
    ~Surf() { qor::DestroySurface(s); }
};

// Writes through PixelAddress pixel by pixel, so the padding at the end of a surface row is left
// as it was.
void FillEach(PixelBuffer& p, uint8_t (*value)(int32_t x, int32_t y, uint32_t byte)) {
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            for (uint32_t b = 0; b < p.bytesPerPixel; ++b) PixelAddress(p, y, x)[b] = value(x, y, b);
}

// Within one byte channel the values differ for every pixel of a plane up to 16 x 16, so a block
// copied from the wrong place shows up. Pixel (3, 2), byte 1, gives 32 + 3 + 100 = 135; larger
// sums wrap modulo 256.
uint8_t Pattern(int32_t x, int32_t y, uint32_t byte) { return static_cast<uint8_t>(y * 16 + x + 100 * byte); }

// Leaves out stride and bytesPerPixel; a test that cares about those checks them on its own.
bool IsEmptyPlane(const PixelBuffer& p) {
    return p.bits == nullptr && p.width == 0 && p.height == 0 && p.clipWidth == 0 && p.clipHeight == 0;
}

// Surface rows are padded to a multiple of four bytes, as a DIB needs: 5 pixels of 3 bytes make
// 15, rounded up to 16. Heap rows are packed, so the same width stays at 15.
TEST(PixelBufferTest, Strides) {
    const struct {
        bool surface;
        int32_t width;
        uint32_t bpp;
        uint32_t stride;
    } cases[] = {{true, 5, 3, 16}, {true, 4, 3, 12}, {true, 1, 3, 4}, {false, 5, 1, 5}, {false, 5, 3, 15}};
    for (const auto& c : cases) {
        if (c.surface) {
            Surf s(c.width, 2);
            EXPECT_EQ(s.s.stride, c.stride) << "surface width " << c.width;
            qor::platform::BitmapInfo info{};
            ASSERT_TRUE(qor::platform::GetSelectedBitmap(s.s.memoryDc, &info));
            EXPECT_EQ(info.bits, s.s.bits) << "the device context shows the same pixels";
            EXPECT_EQ(info.stride, static_cast<int32_t>(c.stride));
        } else {
            Heap h(c.width, 2, c.bpp);
            EXPECT_EQ(h.p.stride, c.stride) << "heap width " << c.width;
        }
    }
}

TEST(PixelBufferTest, Allocate) {
    Heap h(5, 4, 1);
    ASSERT_NE(h.p.bits, nullptr);
    EXPECT_EQ(h.p.clipWidth, 5);
    EXPECT_EQ(h.p.clipHeight, 4);
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(h.p.bits[i], 0);
    Heap large(2000, 1100, 3);  // large enough for large pages
    ASSERT_NE(large.p.bits, nullptr);
    constexpr ptrdiff_t kLargeBytes = 2000 * 1100 * 3;
    // Counts over the whole 6,600,000 bytes, so a large plane is held to the same promise of
    // zeroed memory as a small one.
    EXPECT_EQ(std::count(large.p.bits, large.p.bits + kLargeBytes, 0), kLargeBytes);
    // Dirties the plane first, so that the zeros found after the next Allocate must come from that
    // call.
    std::memset(h.p.bits, 7, 20);
    uint8_t* const memory = h.p.bits;

    qor::Allocate(h.p, 5, 4, 3);  // same size: only zeroed, pixel size kept
    // Only width and height decide whether the plane is reused. The request for 3 bytes per pixel
    // is therefore not taken up: the block stays 20 bytes, with 1 byte per pixel and a stride of
    // 5.
    EXPECT_EQ(h.p.bits, memory);
    EXPECT_EQ(h.p.bytesPerPixel, 1u);
    EXPECT_EQ(h.p.stride, 5u);
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(h.p.bits[i], 0);

    // A size with a zero or negative side is ignored and the plane keeps its memory, unlike the
    // refused sizes below, which cost the plane what it had.
    const std::pair<int32_t, int32_t> unchanged[] = {{0, 4}, {5, 0}, {-3, 4}, {5, INT32_MIN}};
    for (auto [w, ht] : unchanged) {
        qor::Allocate(h.p, w, ht, 1);
        EXPECT_EQ(h.p.bits, memory) << w << " x " << ht << " changes nothing";
        EXPECT_EQ(h.p.width, 5);
    }

    // Memory that cannot be had, or would exceed the plane limit, leaves the plane empty.
    const struct {
        int32_t w, h;
        uint32_t bpp;
    } refused[] = {{60000, 60000, 1}, {INT32_MAX, INT32_MAX, 4}, {32769, 32768, 1}, {5, 4, 0}, {5, 4, 5}};
    for (const auto& r : refused) {
        // Begins with a live 2 x 2 plane, to show that a refusal gives up the old memory and does
        // not merely fail to replace it.
        Heap big(2, 2, 1);
        qor::Allocate(big.p, r.w, r.h, r.bpp);
        EXPECT_TRUE(IsEmptyPlane(big.p)) << r.w << " x " << r.h << " x " << r.bpp;
        EXPECT_EQ(big.p.bytesPerPixel, 0u);
    }
}

// Every primitive treats a plane without memory as having nothing.
TEST(PixelBufferTest, PlaneWithoutMemoryIsHarmless) {
    // A size that Allocate refuses gives a plane without memory, with no need to exhaust the
    // machine's memory.
    Heap none(60000, 60000, 1);
    ASSERT_TRUE(IsEmptyPlane(none.p));
    Heap real(4, 4, 1);
    std::memset(real.p.bits, 9, 16);

    EXPECT_EQ(PixelAddress(none.p, 3, 3), nullptr);
    qor::Clear(none.p);
    qor::Crop(none.p, 0, 0, 2, 2);
    // With memory this rectangle would come back with its negative edges raised to 0; here it must
    // come back untouched.
    Rect r{-1, -1, 3, 3};
    qor::FillRect(none.p, r, 0xFFFFFF);
    EXPECT_EQ(B(r), (Box{-1, -1, 3, 3})) << "not clamped without memory";
    qor::FillRectXYWH(none.p, 0, 0, 5, 5, 1);
    // Tried in both directions, since the missing memory may be on the side written or the side
    // read. The 9s in the real plane show that nothing was copied into it.
    qor::Blit(none.p, 0, 0, 4, 4, real.p, 0, 0);
    qor::Blit(real.p, 0, 0, 4, 4, none.p, 0, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(real.p.bits[i], 9);
    PixelBuffer view{};
    qor::MakeView(view, none.p, 0, 0, 2, 2);
    EXPECT_EQ(view.bits, nullptr);
    EXPECT_LE(view.width, 0);
    EXPECT_TRUE(IsEmptyPlane(none.p));
}

// Clipping one side moves the other by the same amount. For "above left", the start (-3, -2) drops
// 3 columns and 2 rows, so a 7 x 8 block arrives at (0, 0) from source (3, 2). For "source left of
// its plane", source x -2 drops 2 columns, so the destination moves from 1 to 3 and the width
// falls from 5 to 3. In the extreme cases a sum such as INT32_MAX + INT32_MAX does not fit in 32
// bits.
TEST(PixelBufferTest, BlitClipsAgainstBothPlanes) {
    const struct {
        std::string name;
        int32_t dstX, dstY, w, h, srcX, srcY;
        // The block expected to arrive: destination corner, size, source corner.
        int32_t toX, toY, bw, bh, fromX, fromY;
    } cases[] = {
        {"above left", -3, -2, 10, 10, 0, 0, 0, 0, 7, 8, 3, 2},
        {"above", 4, -2, 10, 10, 0, 0, 4, 0, 6, 8, 0, 2},
        {"source left of its plane", 1, 0, 5, 10, -2, 0, 3, 0, 3, 10, 0, 0},
        {"source corner", 0, 0, 5, 5, 8, 8, 0, 0, 2, 2, 8, 8},
        {"larger than both", 0, 0, 20, 20, 0, 0, 0, 0, 10, 10, 0, 0},
        {"inside", 2, 3, 4, 5, 1, 1, 2, 3, 4, 5, 1, 1},
        {"right of the destination", 10, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        {"far left", -10, 0, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0},
        {"zero width", 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        {"negative size", 5, 5, -3, -3, 0, 0, 0, 0, 0, 0, 0, 0},
        {"extreme destination", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0, 0, 0},
        {"extreme source", 0, 0, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 0, 0, 0, 0, 0, 0},
        {"extreme far", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0},
    };
    Heap src(10, 10, 1);
    FillEach(src.p, Pattern);
    for (const auto& c : cases) {
        Heap dst(10, 10, 1);
        // The background 0xEE is 238, while the pattern in the source goes no higher than 9 * 16 +
        // 9 = 153, so an untouched pixel cannot pass for a copied one.
        std::memset(dst.p.bits, 0xEE, 100);
        qor::Blit(dst.p, c.dstX, c.dstY, c.w, c.h, src.p, c.srcX, c.srcY);
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                // A block of width or height 0 contains no pixel, so those cases demand that the
                // whole destination keeps its background.
                const bool inBlock = x >= c.toX && x < c.toX + c.bw && y >= c.toY && y < c.toY + c.bh;
                const uint8_t expected = inBlock ? src.at(c.fromX + x - c.toX, c.fromY + y - c.toY) : 0xEE;
                ASSERT_EQ(dst.at(x, y), expected) << c.name << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(PixelBufferTest, BlitBetweenPixelSizes) {
    Surf colour(4, 3);
    FillEach(colour.s, Pattern);
    Heap mask(4, 3, 1);
    // From three bytes to one, only the first byte of each pixel is taken.
    qor::Blit(mask.p, 0, 0, 4, 3, colour.s, 0, 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(mask.at(x, y), Pattern(x, y, 0)) << "blue byte";

    // 0x55 is 85, above the pattern's largest first byte here, 2 * 16 + 3 = 35, so the copy back
    // is visible in every pixel it reaches.
    std::memset(mask.p.bits, 0x55, 12);
    // From one byte to three, only the first byte of each pixel is written. The 4 x 3 block placed
    // at (1, 1) is clipped to 3 x 2, which leaves row 0 and column 0 alone.
    qor::Blit(colour.s, 1, 1, 4, 3, mask.p, 0, 0);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const bool hit = x >= 1 && y >= 1;
            EXPECT_EQ(PixelAddress(colour.s, y, x)[0], hit ? 0x55 : Pattern(x, y, 0));
            EXPECT_EQ(PixelAddress(colour.s, y, x)[1], Pattern(x, y, 1)) << "green kept";
            EXPECT_EQ(PixelAddress(colour.s, y, x)[2], Pattern(x, y, 2)) << "red kept";
        }
    }
}

// Copies within one plane arrive as the source was before the copy.
TEST(PixelBufferTest, BlitWithinOnePlane) {
    // The shifts overlap in opposite directions, so no single copying order suits them all: moving
    // down by rows from the top, or right by bytes from the left, would read pixels that were
    // already overwritten.
    const std::pair<int32_t, int32_t> shifts[] = {{1, 1}, {-1, -1}, {2, 0}, {0, -3}, {-2, 1}};
    for (auto [dx, dy] : shifts) {
        Surf s(8, 6);
        FillEach(s.s, Pattern);
        qor::Blit(s.s, dx, dy, 8, 6, s.s, 0, 0);
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                const int32_t sx = x - dx, sy = y - dy;
                // A pixel whose source lies outside the plane keeps its own value. With shift (2,
                // 0), pixel (5, 1) receives what was at (3, 1), while pixel (1, 1) would need x =
                // -1 and stays.
                const bool moved = sx >= 0 && sx < 8 && sy >= 0 && sy < 6;
                for (uint32_t b = 0; b < 3; ++b) {
                    ASSERT_EQ(PixelAddress(s.s, y, x)[b], moved ? Pattern(sx, sy, b) : Pattern(x, y, b))
                        << "shift (" << dx << ", " << dy << ") at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A COLORREF holds red in its low byte, while a three-byte pixel starts with blue, so red and blue
// change places: 0x00112233 becomes 0x332211, stored low byte first as 11 22 33. The top byte is
// dropped. For one byte per pixel nothing is swapped and the low byte is taken as it is.
TEST(PixelBufferTest, ColourToPixel) {
    const struct {
        uint32_t colour, bpp, pixel;
    } cases[] = {
        {0x00112233, 3, 0x332211}, {0x00112233, 1, 0x33},     {0x000000FF, 3, 0xFF0000},
        {0x00FF0000, 3, 0x0000FF}, {0xFFFFFFFF, 3, 0xFFFFFF}, {0xABCDEF12, 1, 0x12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qor::ColourToPixel(c.colour, c.bpp), c.pixel) << std::hex << c.colour;
}

// FillRect writes the clamped edges back into the caller's rectangle. Left and top are only raised
// to 0, right and bottom only lowered to the plane's size, so a rectangle wholly outside can come
// back inverted: {-10, -10, -5, -5} turns into {0, 0, -5, -5}. Inverted input is not put in order,
// and either way nothing is filled.
TEST(PixelBufferTest, FillRectClampsInPlace) {
    const struct {
        Box rect;
        Box clamped;  // also the area filled, when not empty
    } cases[] = {
        {{-5, -5, 3, 3}, {0, 0, 3, 3}},
        {{10, 0, 12, 5}, {10, 0, 10, 5}},
        {{8, 8, 20, 20}, {8, 8, 10, 10}},
        {{2, 2, 2, 8}, {2, 2, 2, 8}},
        {{6, 6, 3, 3}, {6, 6, 3, 3}},
        {{-10, -10, -5, -5}, {0, 0, -5, -5}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 10, 10}},
        {{4, 11, 6, 20}, {4, 11, 6, 10}},
    };
    for (const auto& c : cases) {
        Heap h(10, 10, 1);
        // Must be a fresh rectangle for each case, because the fill changes it.
        Rect r{c.rect[0], c.rect[1], c.rect[2], c.rect[3]};
        qor::FillRect(h.p, r, 0x77);
        EXPECT_EQ(B(r), c.clamped);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                const bool in =
                    x >= c.clamped[0] && x < c.clamped[2] && y >= c.clamped[1] && y < c.clamped[3];
                ASSERT_EQ(h.at(x, y), in ? 0x77 : 0)
                    << ::testing::PrintToString(c.rect) << " at " << x << "," << y;
            }
    }
}

// Colour rows of every length get the blue-green-red pattern and nothing
// beyond the rectangle, padding included.
TEST(PixelBufferTest, FillRectColourRows) {
    for (int32_t width = 1; width <= 41; width += 4) {
        // One spare pixel on each side and a spare row above act as a border. These widths all
        // leave three padding bytes per row: width 1 makes 3 pixels, 9 bytes in a stride of 12.
        Surf s(width + 2, 3);
        // Covers the padding as well, so that a fill running past its last pixel is noticed there.
        std::memset(s.s.bits, 0xEE, static_cast<size_t>(s.s.stride) * 3);
        Rect r{1, 1, width + 1, 3};
        qor::FillRect(s.s, r, 0x00112233);
        for (int32_t y = 0; y < 3; ++y) {
            for (uint32_t i = 0; i < s.s.stride; ++i) {
                const int32_t x = static_cast<int32_t>(i / 3);
                const bool in = y >= 1 && x >= 1 && x <= width && i < static_cast<uint32_t>(width + 2) * 3;
                const uint8_t expected = in ? std::array<uint8_t, 3>{0x11, 0x22, 0x33}[i % 3] : 0xEE;
                // Indexes bytes from the start of the row, not pixels, so that the check reaches
                // the padding.
                ASSERT_EQ(PixelAddress(s.s, y, 0)[i], expected)
                    << "width " << width << " row " << y << " byte " << i;
            }
        }
    }
}

TEST(PixelBufferTest, FillRectByteAndXYWH) {
    Surf s(3, 1);
    Rect r{0, 0, 3, 1};
    qor::FillRectByte(s.s, r, 0x1234);  // the low byte read as a colour: red
    EXPECT_EQ(PixelAddress(s.s, 0, 2)[0], 0);
    EXPECT_EQ(PixelAddress(s.s, 0, 2)[2], 0x34);

    const struct {
        int32_t x, y, w, h;
        Box filled;
    } cases[] = {
        {2, 3, 4, 2, {2, 3, 6, 5}},  {-2, -2, 3, 3, {0, 0, 1, 1}},         {5, 5, 0, 3, {0, 0, 0, 0}},
        {5, 5, -3, 3, {0, 0, 0, 0}}, {INT32_MAX, 0, 10, 10, {0, 0, 0, 0}},  // the right edge wraps below the
                                                                            // left
    };
    for (const auto& c : cases) {
        Heap h(8, 8, 1);
        // The plane has one byte per pixel, so only the low byte of 0x1FF is stored, 0xFF. The
        // size is added to the corner before clipping: (-2, -2) with 3 x 3 ends at (1, 1) and
        // fills a single pixel.
        qor::FillRectXYWH(h.p, c.x, c.y, c.w, c.h, 0x1FF);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const bool in = x >= c.filled[0] && x < c.filled[2] && y >= c.filled[1] && y < c.filled[3];
                ASSERT_EQ(h.at(x, y), in ? 0xFF : 0) << c.x << "," << c.y << " " << c.w << "x" << c.h;
            }
    }
}

// Both corners belong to the result, so {2, 1, 4, 3} leaves 3 x 3 pixels. The second corner must
// be greater than the first on both axes, so a single row or column is refused, which CropDib
// accepts. Corners outside the plane are refused too, not clipped.
TEST(PixelBufferTest, Crop) {
    const struct {
        Box corners;  // inclusive
        bool applied;
    } cases[] = {
        {{2, 1, 4, 3}, true},  {{0, 0, 9, 9}, true},    {{2, 1, 2, 3}, false},  {{2, 1, 4, 1}, false},
        {{4, 3, 2, 1}, false}, {{8, 8, 12, 12}, false}, {{-1, 0, 3, 3}, false}, {{0, 0, INT32_MAX, 5}, false},
    };
    for (uint32_t bpp : {1u, 3u}) {
        for (const auto& c : cases) {
            Heap h(10, 10, bpp);
            FillEach(h.p, Pattern);
            uint8_t* const before = h.p.bits;
            qor::Crop(h.p, c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
            const std::string what = ::testing::PrintToString(c.corners) + " bpp " + std::to_string(bpp);
            if (!c.applied) {
                // An unchanged address and width show that a refused crop left the plane alone.
                EXPECT_EQ(h.p.bits, before) << what;
                EXPECT_EQ(h.p.width, 10) << what;
                continue;
            }
            const int32_t w = c.corners[2] - c.corners[0] + 1, ht = c.corners[3] - c.corners[1] + 1;
            EXPECT_EQ(h.p.width, w) << what;
            EXPECT_EQ(h.p.clipWidth, w) << what;
            EXPECT_EQ(h.p.height, ht) << what;
            EXPECT_EQ(h.p.clipHeight, ht) << what;
            // The cropped rows are packed again: 3 pixels of 3 bytes give a stride of 9, not the
            // 30 of the old plane.
            EXPECT_EQ(h.p.stride, static_cast<uint32_t>(w) * bpp) << what;
            for (int32_t y = 0; y < ht; ++y)
                for (int32_t x = 0; x < w; ++x)
                    for (uint32_t b = 0; b < bpp; ++b)
                        ASSERT_EQ(h.at(x, y, b), Pattern(x + c.corners[0], y + c.corners[1], b)) << what;
        }
    }
}

// A negative start shortens the view by the part cut off: (-2, -3) with 5 x 5 becomes 3 x 2 at the
// origin. The size is not raised to 0 when nothing is left: x = 12 in a plane 10 wide gives width
// 10 - 12 = -2. Code that uses a view must therefore test for bits or for a size above 0, not for
// a size equal to 0.
TEST(PixelBufferTest, MakeView) {
    const struct {
        int32_t x, y, w, h;
        int32_t atX, atY, viewW, viewH;  // expected start and size; size <= 0 means no bits
    } cases[] = {
        {8, 8, 5, 5, 8, 8, 2, 2},
        {0, 0, 10, 10, 0, 0, 10, 10},
        {-2, -3, 5, 5, 0, 0, 3, 2},
        {2, 3, 4, 4, 2, 3, 4, 4},
        {12, 0, 3, 3, 0, 0, -2, 3},
        {0, 0, 0, 4, 0, 0, 0, 4},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, -1, -1},
    };
    Surf s(10, 10);
    for (const auto& c : cases) {
        PixelBuffer view{};
        qor::MakeView(view, s.s, c.x, c.y, c.w, c.h);
        const std::string what = std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) +
                                 "x" + std::to_string(c.h);
        EXPECT_EQ(view.width, c.viewW) << what;
        EXPECT_EQ(view.height, c.viewH) << what;
        EXPECT_EQ(view.clipWidth, c.viewW) << what;
        EXPECT_EQ(view.clipHeight, c.viewH) << what;
        // A view walks the rows of the plane it looks into, so it takes over that plane's stride
        // whatever its own width, even when it is empty.
        EXPECT_EQ(view.stride, s.s.stride) << what;
        EXPECT_EQ(view.bytesPerPixel, 3u) << what;
        const bool empty = c.viewW <= 0 || c.viewH <= 0;
        EXPECT_EQ(view.bits, empty ? nullptr : PixelAddress(s.s, c.atY, c.atX)) << what;
        // Resets the view alone. The surface is shared by all the cases, so its memory has to
        // outlast each release.
        qor::ReleaseView(view);
        EXPECT_TRUE(IsEmptyPlane(view));
    }
}

TEST(PixelBufferTest, ViewsDrawIntoTheirPlane) {
    Heap h(10, 10, 1);
    std::memset(h.p.bits, 0xAA, 100);
    PixelBuffer view{};
    qor::MakeView(view, h.p, 8, 8, 5, 5);
    Rect r{-1, -1, 1, 9};
    qor::FillRect(view, r, 0x11);  // clipped to the view's 2 x 2
    // Coordinates count from the view's corner, so the remaining column of two pixels lands at (8,
    // 8) and (8, 9) of the plane.
    EXPECT_EQ(B(r), (Box{0, 0, 1, 2}));
    EXPECT_EQ(h.at(8, 8), 0x11);
    EXPECT_EQ(h.at(8, 9), 0x11);
    EXPECT_EQ(h.at(9, 8), 0xAA);

    // Clearing a view at the plane's end stays inside the plane (a full
    // height x stride clear would run 8 bytes past it).
    qor::Clear(view);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            // Clear zeroes one unbroken run from the view's first byte to its last: one stride of
            // 10 plus the final 2 bytes, offsets 88 to 99. The columns left of the view in row 9
            // are wiped as well, so clearing a view narrower than its plane also touches pixels
            // outside it. FillRect stays within the view.
            const bool cleared = (y == 8 && x >= 8) || y == 9;
            ASSERT_EQ(h.at(x, y), cleared ? 0 : 0xAA) << x << "," << y;
        }
    qor::ReleaseView(view);
    EXPECT_NE(h.p.bits, nullptr) << "the viewed plane keeps its memory";
}

TEST(SurfaceTest, CreateStates) {
    const struct {
        int32_t w, h;
        bool memory;
    } cases[] = {{5, 4, true},   {0, 0, false},         {-3, 5, false},
                 {5, -1, false}, {60000, 60000, false}, {1, 1, true}};
    for (const auto& c : cases) {
        Surf s(c.w, c.h);
        const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h);
        // The device context exists even when there are no pixels, so a handle here does not mean
        // that there is a bitmap to draw on.
        EXPECT_NE(s.s.memoryDc, qor::platform::kNoHandle) << what;
        EXPECT_EQ(s.s.bits != nullptr, c.memory) << what;
        EXPECT_EQ(s.s.dibSection != qor::platform::kNoHandle, c.memory) << what;
        if (!c.memory) {
            EXPECT_TRUE(IsEmptyPlane(s.s)) << what;
            continue;
        }
        EXPECT_EQ(s.s.width, c.w);
        EXPECT_EQ(s.s.clipHeight, c.h);
        // Runs over stride times height, so the padding bytes must be zero too.
        for (uint32_t i = 0; i < s.s.stride * static_cast<uint32_t>(c.h); ++i)
            ASSERT_EQ(s.s.bits[i], 0) << what;
    }
}

TEST(SurfaceTest, RecreateAndDestroyReleaseHandles) {
    Surf s(4, 4);
    // The handles are noted before Create24 replaces them, as the surface no longer knows them
    // afterwards.
    const auto oldDc = s.s.memoryDc;
    const auto oldDib = s.s.dibSection;
    qor::Create24(s.s, 6, 2);
    qor::platform::BitmapInfo info{};
    // A lookup by the old handle can fail only if the new device context was not given the same
    // handle value.
    EXPECT_FALSE(qor::platform::GetSelectedBitmap(oldDc, &info)) << "old device context deleted";
    EXPECT_FALSE(qor::platform::DeleteObject(oldDib)) << "old DIB section already deleted";
    ASSERT_TRUE(qor::platform::GetSelectedBitmap(s.s.memoryDc, &info));
    EXPECT_EQ(info.width, 6);
    EXPECT_EQ(info.height, 2);

    const auto dc = s.s.memoryDc;
    // Surf's destructor destroys the surface a second time, so DestroySurface must accept one that
    // is already destroyed.
    qor::DestroySurface(s.s);
    EXPECT_TRUE(IsEmptyPlane(s.s));
    EXPECT_EQ(s.s.memoryDc, qor::platform::kNoHandle);
    EXPECT_EQ(s.s.dibSection, qor::platform::kNoHandle);
    EXPECT_FALSE(qor::platform::DeleteDC(dc));
}

// Corners are inclusive, as for Crop, but a single column is accepted: {2, 0, 2, 3} gives 1 x 4.
// Column 5 lies just past a surface 5 wide, so {3, 2, 5, 3} is refused, not clipped.
TEST(SurfaceTest, CropDib) {
    const struct {
        Box corners;  // inclusive
        bool applied;
    } cases[] = {
        {{1, 1, 3, 2}, true},  {{2, 0, 2, 3}, true},  {{0, 0, 4, 3}, true},   {{3, 1, 1, 2}, false},
        {{1, 2, 3, 1}, false}, {{3, 2, 5, 3}, false}, {{-1, 0, 2, 2}, false},
    };
    for (const auto& c : cases) {
        Surf s(5, 4);
        FillEach(s.s, Pattern);
        const auto dc = s.s.memoryDc;
        qor::CropDib(s.s, c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
        const std::string what = ::testing::PrintToString(c.corners);
        if (!c.applied) {
            // The same device context and width show that a refused crop did not rebuild the
            // surface.
            EXPECT_EQ(s.s.memoryDc, dc) << what;
            EXPECT_EQ(s.s.width, 5) << what;
            continue;
        }
        const int32_t w = c.corners[2] - c.corners[0] + 1, h = c.corners[3] - c.corners[1] + 1;
        EXPECT_EQ(s.s.width, w) << what;
        EXPECT_EQ(s.s.clipHeight, h) << what;
        // The cropped rows are padded like those of a new surface: 3 pixels make 9 bytes, rounded
        // up to 12.
        EXPECT_EQ(s.s.stride, (static_cast<uint32_t>(w) * 3 + 3) & ~3u) << what;
        qor::platform::BitmapInfo info{};
        ASSERT_TRUE(qor::platform::GetSelectedBitmap(s.s.memoryDc, &info)) << what;
        // The device context must show the cropped pixels, or GDI drawing and direct access would
        // work on different memory.
        EXPECT_EQ(info.bits, s.s.bits) << what;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                for (uint32_t b = 0; b < 3; ++b)
                    ASSERT_EQ(PixelAddress(s.s, y, x)[b], Pattern(x + c.corners[0], y + c.corners[1], b))
                        << what;
    }
    // A surface without pixels has no valid corners, so cropping it must leave it without memory.
    Surf empty(0, 0);
    qor::CropDib(empty.s, 0, 0, 1, 1);
    EXPECT_EQ(empty.s.bits, nullptr);
}

}  // namespace
