// What leaves a Film must leave the screen too: a removed sprite, a text page
// cleared by the markup, a picture scrolled, trimmed, moved to another group,
// reallocated or unlinked is recomposed away in the parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::Bgr;
using qortest::EngineTest;
using qortest::PixelAt;
using qortest::SetInt;
using qortest::SetPair;

constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kRedPixel{0, 0, 255};

class StalePixelsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        const int32_t on = 1;
        SetQORProp(QORPROP_AUTO_REDRAW, &on);
        display = qortest::MakeDisplay(32, 16);
        AddImage(0, 0, 32, 16, 0x0000FF00);
    }

    int32_t AddImage(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour,
                     uint32_t type = FILMTYPE_WORD_IMAGE, int32_t parent = -1) {
        const int32_t film = AddFilm(type);
        SetInt(film, FILMPROP_PARENT, parent < 0 ? display.film : parent);
        SetPair(film, FILMPROP_POSITION, x, y);
        SetPair(film, FILMPROP_SIZE, w, h);
        SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
        CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &colour);
        const int32_t opaque = 255;
        CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &opaque);
        CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr);
        return film;
    }

    // An opaque square picture outside the tree, for other Films to show.
    static int32_t AddDetachedPicture(int32_t size, int32_t colour) {
        const int32_t film = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
        SetPair(film, FILMPROP_SIZE, size, size);
        SetPair(film, FILMPROP_IMAGE_SIZE, size, size);
        const int32_t opaque = 255;
        CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &colour);
        CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &opaque);
        return film;
    }

    // The Film's alpha plane opaque in columns x0..x1 - 1 from row y0 down,
    // transparent elsewhere, drawn by the host.
    static void DrawAlphaBlock(int32_t film, int32_t x0, int32_t x1, int32_t y0) {
        const int32_t none = 0;
        CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &none);
        ExeQueue();  // the plane exists before the host draws into it
        intptr_t address = 0;
        GetFilmProp(film, FILMPROP_ALPHA, &address);
        PixelBuffer* alpha = reinterpret_cast<PixelBuffer*>(address);
        for (int32_t y = y0; y < alpha->height; ++y)
            for (int32_t x = x0; x < x1; ++x) alpha->bits[y * alpha->stride + x] = 255;
    }

    std::vector<Bgr> Screen() {
        std::vector<Bgr> pixels;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 32; ++x) pixels.push_back(PixelAt(display.dc, x, y));
        return pixels;
    }

    static constexpr int32_t kRed = 0x000000FF;

    qortest::Display display;
};

TEST_F(StalePixelsTest, RemovedSpriteLeavesTheDisplay) {
    const int32_t sprite = AddImage(4, 4, 8, 8, 0x000000FF);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 5, 5), (Bgr{0, 0, 255}));
    RemoveFilm(sprite);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 5, 5), kGreen);
}

// Only the top of a removed subtree marks its parent, which must be enough.
TEST_F(StalePixelsTest, RemovedSubtreeLeavesTheDisplay) {
    const int32_t outer = AddImage(2, 2, 20, 12, 0, FILMTYPE_WORD_TRANSPARENT_GROUP);
    const int32_t inner = AddImage(2, 2, 16, 8, 0, FILMTYPE_WORD_TRANSPARENT_GROUP, outer);
    AddImage(0, 0, 12, 6, 0x000000FF, FILMTYPE_WORD_ALPHA_IMAGE, inner);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 5, 5), (Bgr{0, 0, 255}));
    RemoveFilmChildren(outer);
    RunFrames(2);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x) ASSERT_EQ(PixelAt(display.dc, x, y), kGreen) << x << "," << y;
}

TEST_F(StalePixelsTest, NewPageClearsTheTextOnTheDisplay) {
    const int32_t text = AddFilm(FILMTYPE_WORD_TEXT);
    SetInt(text, FILMPROP_PARENT, display.film);
    SetPair(text, FILMPROP_SIZE, 32, 16);
    SetPair(text, FILMPROP_IMAGE_SIZE, 32, 16);
    SetInt(text, FILMPROP_TEXT_HEIGHT, 16);
    SetFilmProp(text, FILMPROP_TEXT, "\x82\xa0");  // a hiragana A
    SetInt(text, FILMPROP_TEXT_COUNT, 1);
    RunFrames(2);
    bool drawn = false;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) drawn |= !(PixelAt(display.dc, x, y) == kGreen);
    if (!drawn) GTEST_SKIP() << "no Japanese face on this machine";

    SetFilmProp(text, FILMPROP_TEXT, "N");
    SetInt(text, FILMPROP_TEXT_COUNT, 2);
    RunFrames(2);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(PixelAt(display.dc, x, y), kGreen) << x << "," << y;
}

// Clearing a text Film clears all of its planes, the host's own drawing too.
TEST_F(StalePixelsTest, ClearedTextLeavesNoPictureBehind) {
    const int32_t text = AddImage(0, 0, 16, 16, kRed, FILMTYPE_WORD_TEXT);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
    CallFilmMethod(text, FILMMETHOD_CLEAR_TEXT, nullptr);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 4, 4), kGreen);
}

// A Film showing another Film's picture keeps it when trimmed by its own
// alpha; the new origin moves that picture, which is redrawn where it was.
TEST_F(StalePixelsTest, TrimmingAFilmThatShowsAnotherRedrawsIt) {
    const int32_t shown = AddDetachedPicture(16, kRed);
    const int32_t linking = AddImage(0, 0, 32, 16, 0, FILMTYPE_WORD_ALPHA_IMAGE);
    SetPair(linking, FILMPROP_IMAGE_SIZE, 16, 16);
    DrawAlphaBlock(linking, 8, 16, 0);
    SetInt(linking, FILMPROP_SOURCE_IMAGE, shown);
    CallFilmMethod(linking, FILMMETHOD_REFRESH, nullptr);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
    CallFilmMethod(linking, FILMMETHOD_TRIM, nullptr);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 4, 4), kGreen);
    EXPECT_EQ(PixelAt(display.dc, 12, 4), kRedPixel);
}

// Glyphs are drawn into the picture and marked where the origin shows them.
TEST_F(StalePixelsTest, TextUnderAnOriginIsMarkedWhereItShows) {
    const int32_t text = AddFilm(FILMTYPE_WORD_TEXT);
    SetInt(text, FILMPROP_PARENT, display.film);
    SetPair(text, FILMPROP_SIZE, 32, 16);
    SetPair(text, FILMPROP_IMAGE_SIZE, 32, 16);
    SetPair(text, FILMPROP_ORIGIN, -6, -6);
    SetInt(text, FILMPROP_TEXT_HEIGHT, 12);
    RunFrames(2);
    SetFilmProp(text, FILMPROP_TEXT, "\x82\xa0");  // a hiragana A
    SetInt(text, FILMPROP_TEXT_COUNT, 1);
    RunFrames(2);
    const std::vector<Bgr> typed = Screen();
    if (std::all_of(typed.begin(), typed.end(), [](const Bgr& p) { return p == kGreen; }))
        GTEST_SKIP() << "no Japanese face on this machine";
    CallFilmMethod(text, FILMMETHOD_REFRESH, nullptr);
    RunFrames(2);
    EXPECT_EQ(Screen(), typed);
}

// Every way of moving the origin: the part of the frame the picture leaves
// is recomposed, though the picture does not cover the whole frame.
struct OriginChange {
    const char* name;
    int32_t frameWidth;  // over a 16 x 16 picture, or a 32 x 16 strip of two cells
    void (*apply)(int32_t film);
};

class OriginChangeTest : public StalePixelsTest, public ::testing::WithParamInterface<OriginChange> {};

TEST_P(OriginChangeTest, TheAreaThePictureLeavesIsRecomposed) {
    const int32_t sprite = AddImage(0, 0, GetParam().frameWidth, 16, kRed, FILMTYPE_WORD_ALPHA_IMAGE);
    SetPair(sprite, FILMPROP_IMAGE_SIZE, GetParam().frameWidth == 32 ? 16 : 32, 16);
    const int32_t opaque = 255;
    CallFilmMethod(sprite, FILMMETHOD_FILL_PIXELS, &kRed);
    CallFilmMethod(sprite, FILMMETHOD_FILL_ALPHA, &opaque);
    CallFilmMethod(sprite, FILMMETHOD_REFRESH, nullptr);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
    GetParam().apply(sprite);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 4, 4), kGreen);
}

// In a strip of two cells, a cell below -2 gives the origin -16.
INSTANTIATE_TEST_SUITE_P(
    StalePixels, OriginChangeTest,
    ::testing::Values(OriginChange{"Origin", 32, [](int32_t f) { SetPair(f, FILMPROP_ORIGIN, -16, 0); }},
                      OriginChange{"OriginX", 32, [](int32_t f) { SetInt(f, FILMPROP_ORIGIN_X, -16); }},
                      OriginChange{"ImageMaskOrigin", 32,
                                   [](int32_t f) { SetPair(f, FILMPROP_IMAGE_MASK_ORIGIN, -16, 0); }},
                      OriginChange{"CellX", 16, [](int32_t f) { SetInt(f, FILMPROP_CELL_X, -3); }},
                      OriginChange{"StepCellX", 16,
                                   [](int32_t f) {
                                       const int32_t step = -3;
                                       CallFilmMethod(f, FILMMETHOD_STEP_CELL_X, &step);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StalePixelsTest, TrimKeepsAScrolledPictureInPlace) {
    const int32_t sprite = AddImage(0, 0, 32, 16, kRed, FILMTYPE_WORD_ALPHA_IMAGE);
    DrawAlphaBlock(sprite, 8, 16, 4);
    SetPair(sprite, FILMPROP_ORIGIN, 4, 0);
    RunFrames(2);
    const std::vector<Bgr> before = Screen();
    ASSERT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
    for (int i = 0; i < 2; ++i) {
        CallFilmMethod(sprite, FILMMETHOD_TRIM, nullptr);
        CallFilmMethod(sprite, FILMMETHOD_REFRESH, nullptr);
        RunFrames(2);
        EXPECT_EQ(Screen(), before) << "after trim " << i + 1;
    }
}

TEST_F(StalePixelsTest, MovedChildrenLeaveTheOldGroupAndShowInTheNew) {
    const int32_t left = AddImage(0, 0, 16, 16, 0, FILMTYPE_WORD_TRANSPARENT_GROUP);
    const int32_t right = AddImage(16, 0, 16, 16, 0, FILMTYPE_WORD_TRANSPARENT_GROUP);
    AddImage(0, 0, 8, 8, kRed, FILMTYPE_WORD_ALPHA_IMAGE, left);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
    CallFilmMethod(left, FILMMETHOD_MOVE_CHILDREN_TO, &right);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 4, 4), kGreen);
    EXPECT_EQ(PixelAt(display.dc, 20, 4), kRedPixel);
}

TEST_F(StalePixelsTest, AGroupWithANewPictureComposesItsChildrenAgain) {
    const int32_t group = AddImage(0, 0, 32, 16, 0, FILMTYPE_WORD_TRANSPARENT_GROUP);
    AddImage(0, 0, 8, 8, kRed, FILMTYPE_WORD_ALPHA_IMAGE, group);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
    SetPair(group, FILMPROP_IMAGE_SIZE, 32, 16);
    CallFilmMethod(group, FILMMETHOD_REFRESH, nullptr);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
}

// Parts of a group outside its frame are not recomposed while it is small;
// when it grows they show its children as they are now, whether the child
// moved inside the group or left it, also while the group had no frame at all.
struct Shrinking {
    const char* name;
    int32_t width, height;  // of the small group
    void (*leave)(int32_t group, int32_t child, int32_t display);
};

class GrowingGroupTest : public StalePixelsTest, public ::testing::WithParamInterface<Shrinking> {};

TEST_P(GrowingGroupTest, TheGainedAreaShowsTheChildrenAsTheyAreNow) {
    const int32_t group = AddFilm(FILMTYPE_WORD_TRANSPARENT_GROUP);
    SetInt(group, FILMPROP_PARENT, display.film);
    SetPair(group, FILMPROP_SIZE, 32, 16);
    SetPair(group, FILMPROP_IMAGE_SIZE, 32, 16);
    const int32_t child = AddImage(0, 0, 8, 8, kRed, FILMTYPE_WORD_ALPHA_IMAGE, group);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
    SetPair(group, FILMPROP_SIZE, GetParam().width, GetParam().height);
    GetParam().leave(group, child, display.film);
    SetPair(child, FILMPROP_POSITION, 20, 4);
    RunFrames(2);
    SetPair(group, FILMPROP_SIZE, 32, 16);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 4, 4), kGreen);
    EXPECT_EQ(PixelAt(display.dc, 24, 8), kRedPixel);
}

void StayInTheGroup(int32_t, int32_t, int32_t) {}
void MoveToTheDisplay(int32_t, int32_t child, int32_t display) { SetInt(child, FILMPROP_PARENT, display); }
// Into a group over the whole display, on top: the display's own children
// would cover them.
void MoveAllChildrenToAnotherGroup(int32_t group, int32_t, int32_t display) {
    const int32_t other = AddFilm(FILMTYPE_WORD_TRANSPARENT_GROUP);
    SetInt(other, FILMPROP_PARENT, display);
    SetPair(other, FILMPROP_SIZE, 32, 16);
    SetPair(other, FILMPROP_IMAGE_SIZE, 32, 16);
    CallFilmMethod(group, FILMMETHOD_MOVE_CHILDREN_TO, &other);
}

INSTANTIATE_TEST_SUITE_P(StalePixels, GrowingGroupTest,
                         ::testing::Values(Shrinking{"ChildMoved", 2, 2, StayInTheGroup},
                                           Shrinking{"ChildLeft", 2, 2, MoveToTheDisplay},
                                           Shrinking{"ChildLeftAGroupWithoutWidth", 0, 16, MoveToTheDisplay},
                                           Shrinking{"ChildrenMovedFromAGroupWithoutHeight", 32, 0,
                                                     MoveAllChildrenToAnotherGroup}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StalePixelsTest, RemovingALinkedPictureRedrawsTheFilmsShowingIt) {
    const int32_t shown = AddDetachedPicture(8, 0x00FF0000);
    const int32_t linking = AddImage(0, 0, 8, 8, kRed, FILMTYPE_WORD_ALPHA_IMAGE);
    SetInt(linking, FILMPROP_SOURCE_IMAGE, shown);
    CallFilmMethod(linking, FILMMETHOD_REFRESH, nullptr);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 4, 4), (Bgr{255, 0, 0}));
    RemoveFilm(shown);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 4, 4), kRedPixel);
}

// A display below another Film would be neither presented nor drawn there.
class DisplayPlacementTest : public StalePixelsTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DisplayPlacementTest, ADisplayIsNotPlacedBelowAnotherFilm) {
    const int32_t child = AddImage(0, 0, 8, 8, kRed);
    const qortest::Display second = qortest::MakeDisplay(8, 8);
    SetInt(second.film, GetParam(), GetParam() == FILMPROP_PARENT ? display.film : child);
    ExeQueue();
    EXPECT_EQ(QorLastError(), QORERR_PARAM);
    EXPECT_EQ(qortest::GetInt(second.film, FILMPROP_PARENT), -1);
    AddImage(0, 0, 8, 8, kRed, FILMTYPE_WORD_IMAGE, second.film);
    RunFrames(2);
    EXPECT_EQ(PixelAt(second.dc, 4, 4), kRedPixel);
    QorDeleteDc(second.dc);
}

INSTANTIATE_TEST_SUITE_P(StalePixels, DisplayPlacementTest,
                         ::testing::Values(FILMPROP_PARENT, FILMPROP_INSERT_BEFORE, FILMPROP_INSERT_AFTER));

}  // namespace
