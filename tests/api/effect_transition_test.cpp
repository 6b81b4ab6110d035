// A cross-fade on a display, as a host runs one: install it over the picture
// the display shows, move the progress frame by frame, remove it. The host's
// device context shows the fade, then the composed children again.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::Bgr;
using qortest::EngineTest;
using qortest::PixelAt;
using qortest::SetInt;
using qortest::SetPair;

constexpr Bgr kOld{0, 100, 200};
constexpr Bgr kNew{255, 0, 100};
constexpr Bgr kBadge{0, 255, 0};

int32_t Colour(Bgr c) { return QOR_RGB(c.r, c.g, c.b); }

Bgr Mix(Bgr neu, Bgr old, int32_t p) {
    auto mix = [p](int32_t n, int32_t o) { return static_cast<uint8_t>((n * (256 - p) + o * p) >> 8); };
    return {mix(neu.b, old.b), mix(neu.g, old.g), mix(neu.r, old.r)};
}

int32_t AddImage(int32_t parent, int32_t x, int32_t y, int32_t w, int32_t h, Bgr colour) {
    const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE);
    SetInt(film, FILMPROP_PARENT, parent);
    SetPair(film, FILMPROP_POSITION, x, y);
    SetPair(film, FILMPROP_SIZE, w, h);
    SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
    const int32_t c = Colour(colour);
    CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &c);
    return film;
}

class CrossfadeOnDisplay : public EngineTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CrossfadeOnDisplay, FadesThenShowsTheChildrenAgain) {
    const qortest::Display display = qortest::MakeDisplay(64, 32);
    // The first child is the new picture; the badge on top is part of the
    // old scene only, since the fade shows the first child alone.
    const int32_t scene = AddImage(display.film, 0, 0, 64, 32, kOld);
    AddImage(display.film, 10, 10, 8, 8, kBadge);
    const int32_t on = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 0, 0), kOld);
    ASSERT_EQ(PixelAt(display.dc, 12, 12), kBadge);

    // Change the scene and install the fade before the display recomposes:
    // the fade starts from what the display showed.
    const int32_t c = Colour(kNew);
    CallFilmMethod(scene, FILMMETHOD_FILL_PIXELS, &c);
    SetInt(display.film, FILMPROP_EFFECT_PARAM1, 256);
    const intptr_t funcs = reinterpret_cast<intptr_t>(GetRedrawFuncs(GetParam()));
    ASSERT_NE(funcs, 0);
    ASSERT_EQ(SetFilmProp(display.film, FILMPROP_REDRAW_FUNCS, &funcs), 0);
    for (int32_t p = 256; p >= 0; p -= 32) {
        SetInt(display.film, FILMPROP_EFFECT_PARAM1, p);
        RunFrames(2);
        ASSERT_EQ(PixelAt(display.dc, 0, 0), Mix(kNew, kOld, p)) << "p=" << p;
        ASSERT_EQ(PixelAt(display.dc, 12, 12), Mix(kNew, kBadge, p)) << "p=" << p;
        ASSERT_EQ(PixelAt(display.dc, 63, 31), Mix(kNew, kOld, p)) << "p=" << p;
    }

    // Removal keeps the last frame (a fade to black stays black) until the
    // host has the children recomposed.
    ASSERT_EQ(SetFilmProp(display.film, FILMPROP_REDRAW_FUNCS, nullptr), 0);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 12, 12), kNew);
    CallFilmMethod(scene, FILMMETHOD_REFRESH, nullptr);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 0, 0), kNew);
    EXPECT_EQ(PixelAt(display.dc, 12, 12), kBadge);
    EXPECT_EQ(PixelAt(display.dc, 63, 31), kNew);
    QorDeleteDc(display.dc);
}

INSTANTIATE_TEST_SUITE_P(Ids, CrossfadeOnDisplay,
                         ::testing::Values(REDRAWFUNC_CROSSFADE, REDRAWFUNC_CROSSFADE_WORD,
                                           REDRAWFUNC_CROSSFADE_SIMD));

}  // namespace

// A mask wipe on a Film below the display: the progress is written on the
// wiped Film's child, and the new picture must still reach the screen.
TEST_F(EngineTest, MaskWipeBelowTheDisplayReachesTheScreen) {
    const qortest::Display display = qortest::MakeDisplay(32, 16);
    const int32_t stage = AddImage(display.film, 0, 0, 32, 16, kOld);
    const int32_t old = AddImage(stage, 0, 0, 32, 16, kOld);
    const int32_t on = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 5, 5), kOld);

    const int32_t neu = AddImage(-1, 0, 0, 32, 16, kNew);
    SetPair(neu, FILMPROP_MASK_SIZE, 32, 16);
    SetInt(neu, FILMPROP_INSERT_BEFORE, old);  // the wipe's new picture is the first child
    SetInt(neu, FILMPROP_EFFECT_PARAM1, 256);
    const intptr_t funcs = reinterpret_cast<intptr_t>(GetRedrawFuncs(REDRAWFUNC_MASK_WIPE));
    SetFilmProp(stage, FILMPROP_REDRAW_FUNCS, &funcs);
    RunFrames(2);
    ASSERT_EQ(PixelAt(display.dc, 5, 5), kOld);

    SetInt(neu, FILMPROP_EFFECT_PARAM1, 0);
    RunFrames(3);
    EXPECT_EQ(PixelAt(display.dc, 5, 5), kNew);
}
