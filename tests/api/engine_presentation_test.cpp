// Presentation: the changed area of a display reaches its device context
// exactly, with the highlight inverted in the copy only; also on a display
// large enough that its copy is streamed past the caches, in bands.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::Bgr;
using qortest::Display;
using qortest::EngineTest;
using qortest::MakeDisplay;
using qortest::PixelAt;

struct Area {
    int32_t left, top, right, bottom;
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};
constexpr Area kNone{0, 0, 0, 0};

// Within 64 x 48 nothing wraps: blue reaches 63 * 3 = 189 and green 47 * 5 = 235. Blue therefore
// identifies the column and green the row, and a copy shifted by even one pixel is noticed.
Bgr Pattern(int32_t x, int32_t y) {
    return {static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y)};
}
// The complement is computed as an int, so each channel is cut back to eight bits: 0x11 becomes
// 0xEE.
Bgr Inverted(Bgr p) {
    return {static_cast<uint8_t>(~p.b), static_cast<uint8_t>(~p.g), static_cast<uint8_t>(~p.r)};
}
// Blue in the pattern is a multiple of 3, and so is its inverse, 255 - 3x. 0x11 is 17, which is
// not, so an untouched pixel can never pass for a presented one.
constexpr Bgr kHostFill{0x11, 0x11, 0x11};

QorPixels Pixels(QorHandle dc) {
    QorPixels p{};
    // A function that returns a value cannot use ASSERT. If the call fails without filling p, the
    // zeroed size makes the loops in Fill do nothing.
    EXPECT_EQ(QorGetDcPixels(dc, &p), 0);
    return p;
}

void Fill(QorHandle dc, Bgr (*colour)(int32_t, int32_t)) {
    const QorPixels p = Pixels(dc);
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
            const Bgr c = colour(x, y);
            // Rows are stride bytes apart, which may be more than width * 3, and each pixel is
            // stored as blue, green, red.
            uint8_t* px = p.bits + static_cast<ptrdiff_t>(y) * p.stride + x * 3;
            px[0] = c.b;
            px[1] = c.g;
            px[2] = c.r;
        }
    }
}

class PresentationTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        display = MakeDisplay(width, height);
        ASSERT_GE(display.film, 0);
        ASSERT_NE(display.dc, 0);
        intptr_t image = 0;
        ASSERT_EQ(GetFilmProp(display.film, FILMPROP_IMAGE_DC, &image), 0);
        imageDc = image;
        const int32_t on = 1;
        ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
        // One whole presentation leaves the display with nothing pending.
        ASSERT_EQ(Blt(display.film), 0);
        RunFrames(2);
        Fill(imageDc, Pattern);
        Fill(display.dc, [](int32_t, int32_t) { return kHostFill; });
    }
    void TearDown() override {
        EngineTest::TearDown();
        QorDeleteDc(display.dc);
    }

    // Pixels presented in `area`, inverted where `inverted` covers them; the
    // rest still holds the host's fill. The display's own pixels never change.
    void ExpectPresented(const Area& area, const Area& inverted) {
        int32_t wrong = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                Bgr expected = kHostFill;
                if (area.Contains(x, y))
                    expected = inverted.Contains(x, y) ? Inverted(Pattern(x, y)) : Pattern(x, y);
                if (!(PixelAt(display.dc, x, y) == expected)) ++wrong;
                if (!(PixelAt(imageDc, x, y) == Pattern(x, y))) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // The rectangle travels as two packed corners, left-top and right-bottom, with the second one
    // exclusive as in Area.
    void Invalidate(const Area& a) {
        ASSERT_EQ(qortest::SetPair(display.film, FILMPROP_INVALIDATE_RECT, QOR_PACK_XY(a.left, a.top),
                                   QOR_PACK_XY(a.right, a.bottom)),
                  0);
    }

    Area Whole() const { return {0, 0, width, height}; }

    int32_t width = 64, height = 48;
    Display display;
    QorHandle imageDc = 0;
};

TEST_F(PresentationTest, CopiesExactlyTheUpdateAreaOnce) {
    Invalidate({10, 10, 50, 40});
    RunFrames(2);  // applied after one frame's redraw pass, presented after the next
    ExpectPresented({10, 10, 50, 40}, kNone);
    // The area was used up: nothing more reaches the host.
    Fill(display.dc, [](int32_t, int32_t) { return kHostFill; });
    RunFrames(3);
    ExpectPresented(kNone, kNone);
}

TEST_F(PresentationTest, BltPresentsTheWholeDisplayFromItsCurrentPixels) {
    ASSERT_EQ(Blt(display.film), 0);
    RunFrames(2);
    ExpectPresented(Whole(), kNone);
}

struct HighlightCase {
    Area highlight;  // an empty one switches the highlight off
    Area update;
    // The intersection of the two areas above, written out by hand: the larger left and top, the
    // smaller right and bottom. For {0, 0, 20, 20} and {10, 10, 50, 40} that is {10, 10, 20, 20}.
    Area invertedInUpdate;
};

class HighlightTest : public PresentationTest, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(HighlightTest, IsInvertedInTheCopyOnly) {
    const HighlightCase c = GetParam();
    const Area& h = c.highlight;
    ASSERT_EQ(qortest::SetPair(display.film, FILMPROP_HIGHLIGHT_RECT, QOR_PACK_XY(h.left, h.top),
                               QOR_PACK_XY(h.right, h.bottom)),
              0);
    // Setting the highlight presents the whole display once.
    RunFrames(2);
    const bool on = h.left < h.right && h.top < h.bottom;
    ExpectPresented(Whole(), on ? h : kNone);

    Fill(display.dc, [](int32_t, int32_t) { return kHostFill; });
    Invalidate(c.update);
    RunFrames(2);
    ExpectPresented(c.update, c.invertedInUpdate);
}

// In order: a highlight overlapping the update's corner, one entirely outside it, one running past
// its right and bottom edges, an empty one, and one with reversed edges.
INSTANTIATE_TEST_SUITE_P(Cases, HighlightTest,
                         ::testing::Values(HighlightCase{{0, 0, 20, 20}, {10, 10, 50, 40}, {10, 10, 20, 20}},
                                           HighlightCase{{0, 0, 5, 5}, {10, 10, 50, 40}, kNone},
                                           HighlightCase{
                                               {30, 20, 64, 48}, {10, 10, 50, 40}, {30, 20, 50, 40}},
                                           HighlightCase{{0, 0, 0, 0}, {10, 10, 50, 40}, kNone},
                                           HighlightCase{{20, 20, 10, 30}, {0, 0, 64, 48}, kNone}));

// A 1920 x 1080 display, its whole area and a part of it, on one thread and
// cut into bands on several.
class LargePresentationTest : public PresentationTest, public ::testing::WithParamInterface<int32_t> {
  protected:
    LargePresentationTest() {
        width = 1920;
        height = 1080;
        const int32_t threads = GetParam();
        SetQORSetting(QORSETTING_COMPOSE_THREADS, &threads);
    }
    ~LargePresentationTest() override {
        const int32_t one = 1;
        SetQORSetting(QORSETTING_COMPOSE_THREADS, &one);
    }
};

TEST_P(LargePresentationTest, CopiesTheAreaWithTheHighlightInverted) {
    const Area highlight{100, 7, 1013, 1001};
    ASSERT_EQ(
        qortest::SetPair(display.film, FILMPROP_HIGHLIGHT_RECT, QOR_PACK_XY(highlight.left, highlight.top),
                         QOR_PACK_XY(highlight.right, highlight.bottom)),
        0);
    RunFrames(2);
    ExpectPresented(Whole(), highlight);

    Fill(display.dc, [](int32_t, int32_t) { return kHostFill; });
    const Area part{3, 1, 1917, 1079};
    Invalidate(part);
    RunFrames(2);
    ExpectPresented(part, highlight);
}

INSTANTIATE_TEST_SUITE_P(Threads, LargePresentationTest, ::testing::Values(1, 4));

}  // namespace
