// What leaves a Film must leave the screen too: a removed sprite and a text
// page cleared by the markup are recomposed away in the parent.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "qor/qor.h"

namespace {

using qortest::Bgr;
using qortest::EngineTest;
using qortest::PixelAt;
using qortest::SetInt;
using qortest::SetPair;

constexpr Bgr kGreen{0, 255, 0};

class StalePixelsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const int32_t on = 1;
        SetQORProp(QORPROP_AUTO_REDRAW, &on);
        display = qortest::MakeDisplay(32, 16);
        AddImage(0, 0, 32, 16, 0x0000FF00);
    }

    int32_t AddImage(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
        const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE);
        SetInt(film, FILMPROP_PARENT, display.film);
        SetPair(film, FILMPROP_POSITION, x, y);
        SetPair(film, FILMPROP_SIZE, w, h);
        SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
        CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &colour);
        return film;
    }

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

}  // namespace
