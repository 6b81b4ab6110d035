// The graphics services: device contexts, DIB sections, bit-block copies,
// selection rules, fonts and the handle registry.
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qor::platform;

// A memory device context with a DIB section of its own.
struct Dc {
    Handle dc = kNoHandle;
    Handle bitmap = kNoHandle;
    // The pixel address CreateDIBSection hands out, the same one info() reports. It belongs to the
    // bitmap, so don't use it after the Dc is gone.
    uint8_t* bits = nullptr;
    Dc(int32_t w, int32_t h, uint16_t bitCount = 24) {
        dc = CreateCompatibleDC();
        // The height goes in negated because CreateDIBSection takes a negative height here and
        // refuses a positive one. Row 0 then comes first in memory, which at() relies on.
        bitmap = CreateDIBSection(dc, w, -h, bitCount, &bits);
        SelectObject(dc, bitmap);
    }
    // The context goes first: DeleteObject refuses a bitmap that is still selected, and deleting
    // the context ends the selection.
    ~Dc() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    BitmapInfo info() const {
        BitmapInfo i{};
        GetSelectedBitmap(dc, &i);
        return i;
    }
    // Address of a pixel's first byte. In a 5 x 4 picture of 24 bits the stride is 16, so pixel
    // (4, 3) starts at 3 * 16 + 4 * 3 = byte 60. Coordinates are not checked against the picture.
    uint8_t* at(int32_t x, int32_t y) const {
        const BitmapInfo i = info();
        return i.bits + y * i.stride + x * (i.bitCount / 8);
    }
};

// A value that depends on column, row and colour byte, so a shifted or swapped copy shows up. It
// wraps at 256: (2, 3) byte 1 gives 48 + 2 + 100 = 150, while (7, 5) byte 2 gives 287, stored as
// 31.
uint8_t Pattern(int32_t x, int32_t y, int32_t byte) { return static_cast<uint8_t>(y * 16 + x + 100 * byte); }

TEST(GdiTest, DibSections) {
    // Strides are the row's bytes rounded up to a multiple of 4: 5 pixels of 24 bits need 15 and
    // get 16, while 4 pixels need 12 and get 12. The refused sizes include 60000 x 60000, whose
    // 10.8 billion bytes don't fit in 32 bits, and INT32_MIN, which has no positive counterpart in
    // 32 bits.
    const struct {
        int32_t w, h;
        uint16_t bitCount;
        int32_t stride;  // 0: no bitmap
    } cases[] = {
        {5, -3, 24, 16},
        // Large enough for large pages.
        {1500, -1000, 24, 4500},
        {4, -3, 24, 12},
        {5, -3, 8, 8},
        {3, -2, 32, 12},
        {0, 0, 24, 0},
        {0, -5, 24, 0},
        {5, 0, 24, 0},
        {5, 3, 24, 0},
        {5, -3, 16, 0},
        {60000, -60000, 24, 0},
        {INT32_MAX, INT32_MIN, 32, 0},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(c.w) + " x " + std::to_string(c.h) + " @" + std::to_string(c.bitCount);
        // Starts as a non-null dummy, so the null expected after a refusal must have been written
        // by the call itself.
        uint8_t* bits = reinterpret_cast<uint8_t*>(1);
        const Handle bitmap = CreateDIBSection(kNoHandle, c.w, c.h, c.bitCount, &bits);
        if (c.stride == 0) {
            EXPECT_EQ(bitmap, kNoHandle) << what;
            EXPECT_EQ(bits, nullptr) << what;
            continue;
        }
        ASSERT_NE(bitmap, kNoHandle) << what;
        const Handle dc = CreateCompatibleDC();
        SelectObject(dc, bitmap);
        BitmapInfo info{};
        ASSERT_TRUE(GetSelectedBitmap(dc, &info)) << what;
        EXPECT_EQ(info.bits, bits);
        EXPECT_EQ(info.width, c.w);
        // Created with a negative height, reported as a positive one.
        EXPECT_EQ(info.height, -c.h);
        EXPECT_EQ(info.stride, c.stride) << what;
        // Runs over the row padding as well as the pixels, and the ASSERT stops at the first bad
        // byte instead of logging up to 4.5 million of them.
        for (int32_t i = 0; i < c.stride * -c.h; ++i) ASSERT_EQ(bits[i], 0) << what << " zero-filled";
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

// Clipping on one side has to move the other side along. For "destination above left", a 5 x 5
// block at (-2, -1) loses two columns and one row, so 3 x 4 pixels arrive at (0, 0), read from (2,
// 1). "source above left" is the mirror case: losing one column and two rows moves the target from
// (1, 1) to (2, 3).
TEST(GdiTest, BitBltClipsAgainstBothPictures) {
    const struct {
        std::string name;
        int32_t x, y, w, h, srcX, srcY;
        int32_t toX, toY, bw, bh, fromX, fromY;  // the block expected to arrive
    } cases[] = {
        {"inside", 1, 1, 3, 2, 2, 3, 1, 1, 3, 2, 2, 3},
        {"destination above left", -2, -1, 5, 5, 0, 0, 0, 0, 3, 4, 2, 1},
        {"source above left", 1, 1, 4, 4, -1, -2, 2, 3, 3, 2, 0, 0},
        {"past the source", 0, 0, 6, 5, 5, 3, 0, 0, 3, 3, 5, 3},
        {"past the destination", 4, 3, 9, 9, 0, 0, 4, 3, 2, 2, 0, 0},
        {"everything", 0, 0, 100, 100, 0, 0, 0, 0, 6, 5, 0, 0},
        {"outside", 6, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0},
        {"negative size", 3, 3, -2, -2, 0, 0, 0, 0, 0, 0, 0, 0},
        {"extremes", INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 0, 0, 0, 0, 0, 0},
    };
    Dc src(8, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            for (int b = 0; b < 3; ++b) src.at(x, y)[b] = Pattern(x, y, b);
    for (const auto& c : cases) {
        // A fresh target for each case, filled with 0xEE so that pixels outside the expected block
        // can be checked as untouched.
        Dc dst(6, 5);
        std::memset(dst.bits, 0xEE, static_cast<size_t>(dst.info().stride) * 5);
        // True is expected even when nothing is left to copy, as with "outside" or "negative
        // size": an empty block is no failure.
        EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.srcX, c.srcY, SRCCOPY)) << c.name;
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x)
                for (int b = 0; b < 3; ++b) {
                    const bool in = x >= c.toX && x < c.toX + c.bw && y >= c.toY && y < c.toY + c.bh;
                    // Maps a target pixel back to its source. In "destination above left", pixel
                    // (1, 2) must hold source pixel (2 + 1 - 0, 1 + 2 - 0) = (3, 3).
                    const uint8_t expected = in ? Pattern(c.fromX + x - c.toX, c.fromY + y - c.toY, b) : 0xEE;
                    ASSERT_EQ(dst.at(x, y)[b], expected) << c.name << " at (" << x << ", " << y << ")";
                }
    }
}

TEST(GdiTest, BitBltWithinOnePicture) {
    Dc dc(6, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) dc.at(x, y)[0] = Pattern(x, y, 0);
    // Source and target overlap, shifted by one row and one column and clipped to 5 x 3. A plain
    // top-down copy would fail: row 1 would be overwritten with row 0 before being read for row 2.
    ASSERT_TRUE(BitBlt(dc.dc, 1, 1, 6, 4, dc.dc, 0, 0, SRCCOPY));
    for (int32_t y = 1; y < 4; ++y)
        for (int32_t x = 1; x < 6; ++x) ASSERT_EQ(dc.at(x, y)[0], Pattern(x - 1, y - 1, 0)) << x << "," << y;
}

// A copy whose stores go past the caches gives the bytes of BitBlt for every
// place and width of block: row heads and tails around the 16-byte steps,
// clipping, and areas that overlap within one picture.
TEST(GdiTest, StreamingBitBltGivesTheBytesOfBitBlt) {
    constexpr int32_t kW = 90, kH = 7;
    Dc src(kW, kH);
    // Columns are spread by 7, which is odd, so within the 90 pixels of a row no value of the same
    // colour byte repeats and a misplaced run of bytes is noticed.
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            for (int b = 0; b < 3; ++b) src.at(x, y)[b] = Pattern(x * 7, y, b);
    const size_t bytes = static_cast<size_t>(src.info().stride) * kH;
    // A step of one pixel moves the start by 3 bytes, so 16 neighbouring positions reach all 16
    // offsets within a 16-byte step. The stride of 272 is itself a multiple of 16, so the rows
    // share that offset. The widths lie around such steps too: 5 pixels are 15 bytes, 6 are 18, 85
    // are 255, and 100 runs past the picture.
    for (int32_t x = -3; x < 24; ++x) {
        for (int32_t w : {1, 5, 6, 21, 22, 43, 64, 85, 100}) {
            Dc plain(kW, kH), streamed(kW, kH);
            std::memset(plain.bits, 0xEE, bytes);
            std::memset(streamed.bits, 0xEE, bytes);
            ASSERT_TRUE(BitBlt(plain.dc, x, 1, w, kH, src.dc, 2, 0, SRCCOPY));
            ASSERT_TRUE(StreamingBitBlt(streamed.dc, x, 1, w, kH, src.dc, 2, 0));
            // Compares the whole buffers, so a stray store into row 0, the margins or the row
            // padding fails as well.
            ASSERT_EQ(std::memcmp(plain.bits, streamed.bits, bytes), 0) << "at " << x << ", " << w << " wide";

            // Both pictures restart from the same content, then copy onto themselves one row down.
            // BitBlt's result is the reference, and its own handling of overlap is checked in
            // BitBltWithinOnePicture.
            std::memcpy(plain.bits, src.bits, bytes);
            std::memcpy(streamed.bits, src.bits, bytes);
            ASSERT_TRUE(BitBlt(plain.dc, x, 1, w, kH, plain.dc, 1, 0, SRCCOPY));
            ASSERT_TRUE(StreamingBitBlt(streamed.dc, x, 1, w, kH, streamed.dc, 1, 0));
            ASSERT_EQ(std::memcmp(plain.bits, streamed.bits, bytes), 0)
                << "within one picture at " << x << ", " << w << " wide";
        }
    }
    Dc grey(4, 4, 8);
    EXPECT_FALSE(StreamingBitBlt(src.dc, 0, 0, 4, 4, grey.dc, 0, 0)) << "different bit counts";
    EXPECT_FALSE(StreamingBitBlt(src.dc, 0, 0, 4, 4, 12345, 0, 0));
}

TEST(GdiTest, DstInvertTwiceRestores) {
    Dc dc(7, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            for (int b = 0; b < 3; ++b) dc.at(x, y)[b] = Pattern(x, y, b);
    const int32_t stride = dc.info().stride;
    std::vector<uint8_t> before(dc.bits, dc.bits + stride * 5);

    // DSTINVERT works on the target alone, so no source handle is needed. The 4 x 10 block at (-1,
    // 2) is clipped to columns 0 to 2 and rows 2 to 4.
    ASSERT_TRUE(BitBlt(dc.dc, -1, 2, 4, 10, kNoHandle, 0, 0, DSTINVERT));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            for (int b = 0; b < 3; ++b) {
                const bool in = x < 3 && y >= 2;
                // The cast matters: ~ works on int, so ~5 is -6, and only cut back to a byte does
                // it become the 250 found in the picture.
                ASSERT_EQ(dc.at(x, y)[b], in ? static_cast<uint8_t>(~Pattern(x, y, b)) : Pattern(x, y, b));
            }
    ASSERT_TRUE(BitBlt(dc.dc, -1, 2, 4, 10, kNoHandle, 0, 0, DSTINVERT));
    EXPECT_EQ(std::vector<uint8_t>(dc.bits, dc.bits + stride * 5), before);
}

TEST(GdiTest, BitBltRefusals) {
    Dc a(4, 4), grey(4, 4, 8);
    const Handle empty = CreateCompatibleDC();  // only the stock bitmap
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 4, 4, a.dc, 0, 0, 0x00EE0086)) << "unknown rop";
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 4, 4, grey.dc, 0, 0, SRCCOPY)) << "different bit counts";
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 4, 4, 12345, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(-7, 0, 0, 4, 4, a.dc, 0, 0, SRCCOPY));
    // A valid context that holds just the stock bitmap counts as an empty picture, so the copy
    // succeeds and does nothing. An unknown handle, as above, is an error.
    EXPECT_TRUE(BitBlt(a.dc, 0, 0, 4, 4, empty, 0, 0, SRCCOPY)) << "no pixels to give";
    EXPECT_TRUE(BitBlt(empty, 0, 0, 4, 4, a.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(empty, 0, 0, 4, 4, kNoHandle, 0, 0, DSTINVERT));
    BitmapInfo info{};
    // The stock bitmap is not reported by these queries, although SelectObject does return its
    // handle when it is replaced.
    EXPECT_FALSE(GetSelectedBitmap(empty, &info));
    EXPECT_EQ(SelectedBitmap(empty), kNoHandle);
    EXPECT_EQ(SelectedBitmap(a.dc), a.bitmap);
    EXPECT_FALSE(GetSelectedBitmap(a.dc, nullptr));
    EXPECT_TRUE(DeleteDC(empty));
}

TEST(GdiTest, StaleAndMadeUpHandlesAreRefused) {
    std::set<Handle> seen;
    Handle dc = CreateCompatibleDC();
    uint8_t* bits = nullptr;
    Handle bitmap = CreateDIBSection(dc, 2, -2, 24, &bits);
    seen.insert({dc, bitmap});
    // Created while the two handles are still valid, so it cannot have been given either of them,
    // and used as the good partner in each call below.
    Dc live(2, 2);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));

    BitmapInfo info{};
    for (Handle h : {dc, bitmap, Handle{12345}, Handle{-1}, kNoHandle}) {
        EXPECT_FALSE(DeleteDC(h)) << h;
        EXPECT_FALSE(DeleteObject(h)) << h;
        EXPECT_FALSE(GetSelectedBitmap(h, &info)) << h;
        EXPECT_EQ(SelectObject(h, live.bitmap), kNoHandle) << h;
        EXPECT_EQ(SelectObject(live.dc, h), kNoHandle) << h;
        EXPECT_FALSE(BitBlt(h, 0, 0, 1, 1, live.dc, 0, 0, SRCCOPY)) << h;
        EXPECT_FALSE(BitBlt(live.dc, 0, 0, 1, 1, h, 0, 0, SRCCOPY)) << h;
        EXPECT_EQ(SelectedFont(h), nullptr) << h;
    }
    // The loop tried to select this bitmap into bad contexts and bad objects into this context. A
    // refused selection must leave the existing one in place.
    EXPECT_EQ(SelectedBitmap(live.dc), live.bitmap) << "the live context kept its bitmap";
    EXPECT_FALSE(DeleteObject(live.dc)) << "a device context is not an object";
    EXPECT_FALSE(DeleteDC(live.bitmap)) << "a bitmap is not a device context";

    // Handles are never handed out twice.
    for (int i = 0; i < 50; ++i) {
        // Each context is deleted at once, so a registry that reused freed slots under the same
        // handle would repeat a value here and the insert would fail.
        const Handle h = CreateCompatibleDC();
        EXPECT_TRUE(seen.insert(h).second);
        DeleteDC(h);
    }
}

TEST(GdiTest, SelectionRules) {
    const Handle dc1 = CreateCompatibleDC(), dc2 = CreateCompatibleDC();
    uint8_t* bits = nullptr;
    const Handle b1 = CreateDIBSection(dc1, 2, -2, 24, &bits);
    const Handle b2 = CreateDIBSection(dc1, 3, -3, 24, &bits);

    // Selecting returns the previous object, here the stock bitmap. Keep that handle: selecting it
    // again is how a bitmap is released without deleting the context.
    const Handle stock = SelectObject(dc1, b1);
    ASSERT_NE(stock, kNoHandle);
    EXPECT_EQ(SelectObject(dc2, b1), kNoHandle) << "one device context at a time";
    EXPECT_FALSE(DeleteObject(b1)) << "refused while selected";
    EXPECT_EQ(SelectObject(dc1, b2), b1) << "returns what it replaced";
    // dc2 gives back the same stock handle as dc1 did, so the contexts share one stock bitmap and
    // the rule of one context at a time doesn't apply to it.
    EXPECT_EQ(SelectObject(dc2, b1), stock) << "b1 is free again";
    EXPECT_EQ(SelectObject(dc2, stock), b1) << "the stock bitmap deselects";
    EXPECT_FALSE(DeleteObject(stock)) << "stock objects stay";
    EXPECT_TRUE(DeleteObject(b1));

    EXPECT_TRUE(DeleteDC(dc1));
    EXPECT_TRUE(DeleteObject(b2)) << "deleting the context freed its bitmap for deletion";
    EXPECT_TRUE(DeleteDC(dc2));
}

TEST(GdiTest, BitmapOverHostMemory) {
    // Four rows of 20 bytes, of which 5 pixels use 15, leaving 5 bytes of padding per row that
    // must keep their 0x5A.
    std::vector<uint8_t> memory(4 * 20, 0x5A);
    const Handle bitmap = CreateBitmapOver(memory.data(), 5, 4, 20, 24);
    ASSERT_NE(bitmap, kNoHandle);
    const Handle dc = CreateCompatibleDC();
    SelectObject(dc, bitmap);
    Dc src(5, 4);
    src.at(4, 3)[2] = 0x77;
    ASSERT_TRUE(BitBlt(dc, 0, 0, 5, 4, src.dc, 0, 0, SRCCOPY));
    // Byte 74 of the host's memory: the copy has to use the target's stride of 20, not the 16 of
    // the source.
    EXPECT_EQ(memory[3 * 20 + 4 * 3 + 2], 0x77);
    EXPECT_EQ(memory[15], 0x5A) << "row padding untouched";
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
    // The zero came from the source picture. Reading it after DeleteObject shows that deleting the
    // bitmap neither restores nor clears away what was drawn.
    EXPECT_EQ(memory[0], 0) << "the memory stays the host's";

    // Unlike CreateDIBSection, this call refuses a negative height. A stride of 14 is too short
    // for the 15 bytes of a row.
    const struct {
        uint8_t* bits;
        int32_t w, h, stride;
        uint16_t bitCount;
    } refused[] = {{nullptr, 5, 4, 20, 24},
                   {memory.data(), 0, 4, 20, 24},
                   {memory.data(), 5, -4, 20, 24},
                   {memory.data(), 5, 4, 14, 24},
                   {memory.data(), 5, 4, 20, 16}};
    for (const auto& r : refused)
        EXPECT_EQ(CreateBitmapOver(r.bits, r.w, r.h, r.stride, r.bitCount), kNoHandle);
}

std::atomic<int> destroyed{0};
// Matches the object the Fonts test registers, an int from new. Counting the calls shows when the
// registry lets go of a font and that it does so once.
void CountDestroy(void* font) {
    ++destroyed;
    delete static_cast<int*>(font);
}

TEST(GdiTest, Fonts) {
    destroyed = 0;
    int* object = new int(42);
    const Handle font = RegisterFont(object, CountDestroy);
    ASSERT_NE(font, kNoHandle);
    EXPECT_EQ(RegisterFont(nullptr, CountDestroy), kNoHandle);

    const Handle dc1 = CreateCompatibleDC(), dc2 = CreateCompatibleDC();
    EXPECT_EQ(SelectedFont(dc1), nullptr) << "the stock font has no face";
    const Handle stock = SelectObject(dc1, font);
    ASSERT_NE(stock, kNoHandle);
    EXPECT_EQ(SelectObject(dc2, font), stock) << "a font may sit in several contexts";
    EXPECT_EQ(SelectedFont(dc1), object);
    EXPECT_EQ(SelectedFont(dc2), object);

    // Refusal must leave the font intact. It is selected into two contexts, so releasing it from
    // dc1 alone is not enough; deleting dc2 ends the last selection but does not destroy the font,
    // which takes an explicit DeleteObject.
    EXPECT_FALSE(DeleteObject(font)) << "refused while selected";
    EXPECT_EQ(SelectObject(dc1, stock), font);
    EXPECT_FALSE(DeleteObject(font)) << "still selected into dc2";
    EXPECT_TRUE(DeleteDC(dc2));
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(SelectObject(dc1, font), kNoHandle);
    EXPECT_TRUE(DeleteDC(dc1));
    EXPECT_EQ(destroyed, 1);
}

// Host threads and the worker use the registry at once; every call still
// gets its own objects right.
TEST(GdiTest, ConcurrentUse) {
    Dc shared(16, 16);
    // Threads count failures here and the main thread checks the sum after joining them.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                Dc mine(8, 8);
                // A mark the copy must replace with the zero of the shared picture, which the
                // threads read but do not write.
                mine.at(1, 1)[0] = static_cast<uint8_t>(t);
                if (!BitBlt(mine.dc, 0, 0, 8, 8, shared.dc, 0, 0, SRCCOPY)) ++failures;
                if (mine.at(1, 1)[0] != 0) ++failures;
                if (!BitBlt(mine.dc, 0, 0, 8, 8, kNoHandle, 0, 0, DSTINVERT)) ++failures;
                // The inverted zero at the very last byte of the 8 x 8 picture, 7 * 24 + 7 * 3 + 2
                // = 191 of 0 to 191, so the inversion must have reached the end.
                if (mine.at(7, 7)[2] != 0xFF) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
}

}  // namespace
