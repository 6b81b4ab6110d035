// Composition threads: a scene played with several threads gives the host
// exactly the bytes of one thread, frame by frame: the pixels and the areas
// presented (the device context is painted over before every frame, so what
// a frame does not present shows). The scene holds every kind of child,
// blend modes, a transparent group, text being typed, source links (one to
// the display itself) and effects below the display, and changes large
// areas and small ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

// Bands of a few hundred pixels, so that changes and effects of every size
// here are cut. The engine reads it once, at its first step on several
// threads, so it is set before any test runs.
const bool kSmallBands = setenv("QOR_COMPOSE_BAND_PIXELS", "500", 1) == 0;

constexpr int32_t kWidth = 720, kHeight = 480, kFrameMs = 33;

using qortest::Plane;
using qortest::SetInt;
using qortest::SetPair;

// A Film with a patterned picture and, where it has one, a soft-edged
// elliptic alpha plane.
int32_t AddPainted(uint32_t type, int32_t parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t film = AddFilm(type);
    SetPair(film, FILMPROP_SIZE, w, h);
    SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
    SetPair(film, FILMPROP_POSITION, x, y);
    SetInt(film, FILMPROP_PARENT, parent);
    const PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    const PixelBuffer* alpha = Plane(film, FILMPROP_ALPHA);
    for (int32_t row = 0; pixels && row < pixels->height; ++row) {
        for (int32_t col = 0; col < pixels->width; ++col) {
            uint8_t* px = pixels->bits + static_cast<size_t>(row) * pixels->stride + 3 * col;
            for (int32_t c = 0; c < 3; ++c)
                px[c] = static_cast<uint8_t>(col * (c + 2) + row * (7 - c) + 31 * film);
            if (!alpha || !alpha->bits) continue;
            const double dx = (col + 0.5) / w * 2 - 1, dy = (row + 0.5) / h * 2 - 1;
            const double inside = (1 - std::sqrt(dx * dx + dy * dy)) * 12;
            alpha->bits[static_cast<size_t>(row) * alpha->stride + col] =
                inside <= 0   ? 0
                : inside >= 4 ? 255
                              : static_cast<uint8_t>(inside * 63);
        }
    }
    CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr);
    return film;
}

void Install(int32_t film, int32_t effect) {
    const intptr_t funcs = reinterpret_cast<intptr_t>(GetRedrawFuncs(effect));
    SetFilmProp(film, FILMPROP_REDRAW_FUNCS, &funcs);
}

std::vector<uint8_t> Bytes(QorHandle dc) {
    QorPixels p{};
    QorGetDcPixels(dc, &p);
    return std::vector<uint8_t>(p.bits, p.bits + static_cast<size_t>(p.stride) * p.height);
}

void PaintOver(QorHandle dc, int frame) {
    QorPixels p{};
    QorGetDcPixels(dc, &p);
    std::memset(p.bits, 0x11 * (frame % 15 + 1), static_cast<size_t>(p.stride) * p.height);
}

// The engine on the manual clock with `threads` composition threads and a
// kWidth x kHeight display presenting into a memory device context, until
// the stage goes.
struct Stage {
    explicit Stage(int32_t threads) {
        const int32_t maxFilms = 40, fps = 1000 / kFrameMs;
        EXPECT_EQ(QorUseManualClock(1), 0);
        SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
        SetQORSetting(QORSETTING_FPS, &fps);
        EXPECT_EQ(SetQORSetting(QORSETTING_COMPOSE_THREADS, &threads), 0);
        EXPECT_EQ(InitializeQOR(), 0);
        display = AddFilm(FILMTYPE_WORD_DISPLAY);
        const intptr_t dcValue = dc;
        SetFilmProp(display, FILMPROP_TARGET_DC, &dcValue);
        SetPair(display, FILMPROP_SIZE, kWidth, kHeight);
        SetPair(display, FILMPROP_IMAGE_SIZE, kWidth, kHeight);
    }
    ~Stage() {
        TerminateQOR();
        QorDeleteDc(dc);
        QorUseManualClock(0);
    }
    int32_t display = -1;
    QorHandle dc = QorCreateMemoryDc(kWidth, kHeight);
};

// A w x h mask on `film` whose byte at (col, row) is colStep * col + rowStep * row.
void PaintMask(int32_t film, int32_t w, int32_t h, int32_t colStep, int32_t rowStep) {
    SetPair(film, FILMPROP_MASK_SIZE, w, h);
    const PixelBuffer* mask = Plane(film, FILMPROP_MASK);
    for (int32_t row = 0; mask && mask->bits && row < mask->height; ++row)
        for (int32_t col = 0; col < mask->width; ++col)
            mask->bits[static_cast<size_t>(row) * mask->stride + col] =
                static_cast<uint8_t>(colStep * col + rowStep * row);
}

// What the host's device context holds after each frame of the scene.
std::vector<std::vector<uint8_t>> Play(int32_t threads) {
    std::vector<std::vector<uint8_t>> frames;
    const Stage stage(threads);
    const int32_t display = stage.display;
    const QorHandle dc = stage.dc;

    AddPainted(FILMTYPE_WORD_IMAGE, display, 0, 0, kWidth, kHeight);
    std::vector<int32_t> sprites;
    for (int32_t i = 0; i < 6; ++i)
        sprites.push_back(
            AddPainted(FILMTYPE_WORD_ALPHA_IMAGE, display, 30 + 110 * i, 40 + 50 * (i % 3), 120, 120));
    SetInt(sprites[1], FILMPROP_BLEND_MODE, QORBLEND_SCREEN);
    const int32_t adjust = AddPainted(FILMTYPE_WORD_ADJUST_IMAGE, display, 100, 300, 260, 120);
    const int32_t faded = AddPainted(FILMTYPE_WORD_IMAGE, display, 380, 280, 300, 160);
    const int32_t group = AddPainted(FILMTYPE_WORD_TRANSPARENT_GROUP, display, 20, 20, 420, 330);
    const int32_t inGroup = AddPainted(FILMTYPE_WORD_ALPHA_IMAGE, group, 10, 10, 300, 300);
    SetInt(inGroup, FILMPROP_BLEND_MODE, QORBLEND_MULTIPLY);
    AddPainted(FILMTYPE_WORD_IMAGE, group, 200, 150, 150, 100);
    const int32_t linked = AddPainted(FILMTYPE_WORD_ALPHA_IMAGE, display, 500, 20, 120, 120);
    SetInt(linked, FILMPROP_SOURCE_IMAGE, sprites[0]);
    const int32_t mirror = AddPainted(FILMTYPE_WORD_IMAGE, display, 560, 300, 150, 150);
    SetInt(mirror, FILMPROP_OPACITY, 200);
    const int32_t blurred = AddPainted(FILMTYPE_WORD_IMAGE, display, 300, 100, 200, 150);
    AddPainted(FILMTYPE_WORD_ALPHA_IMAGE, blurred, 20, 20, 100, 100);
    Install(blurred, REDRAWFUNC_BLUR_STEP);
    const int32_t wiped = AddPainted(FILMTYPE_WORD_IMAGE, display, 0, 200, 240, 200);
    const int32_t neu = AddPainted(FILMTYPE_WORD_IMAGE, -1, 0, 0, 240, 200);
    PaintMask(neu, 240, 200, 1, 1);
    SetInt(neu, FILMPROP_PARENT, wiped);
    SetInt(neu, FILMPROP_EFFECT_LEVEL, 40);
    SetInt(neu, FILMPROP_EFFECT_PARAM1, 256);
    Install(wiped, REDRAWFUNC_MASK_WIPE);
    const int32_t text = AddFilm(FILMTYPE_WORD_TEXT);
    SetPair(text, FILMPROP_SIZE, 600, 100);
    SetPair(text, FILMPROP_IMAGE_SIZE, 600, 100);
    SetPair(text, FILMPROP_POSITION, 60, 360);
    SetInt(text, FILMPROP_PARENT, display);
    std::string page;
    for (int32_t i = 0; i < 60; ++i) page += {static_cast<char>(0x82), static_cast<char>(0xA0 + i)};
    SetFilmProp(text, FILMPROP_TEXT, page.c_str());

    const int32_t on = 1;
    SetQORProp(QORPROP_AUTO_REDRAW, &on);
    for (int frame = 0; frame < 12; ++frame) {
        for (size_t i = 0; i < sprites.size(); ++i)
            SetPair(sprites[i], FILMPROP_POSITION, 30 + 110 * static_cast<int32_t>(i) + 7 * frame,
                    40 + 50 * static_cast<int32_t>(i % 3) + 5 * frame);
        SetPair(inGroup, FILMPROP_POSITION, 10 + 9 * frame, 10 + 4 * frame);
        SetInt(faded, FILMPROP_OPACITY, 250 - 17 * frame);
        SetInt(adjust, FILMPROP_BRIGHTNESS, 100 + 13 * frame);
        SetInt(neu, FILMPROP_EFFECT_PARAM1, 256 - 24 * frame);
        SetInt(text, FILMPROP_TEXT_COUNT, 3 * frame);
        // The mirror shows the display's own picture: a child that reads
        // what its parent writes.
        if (frame == 4) SetInt(mirror, FILMPROP_SOURCE_IMAGE, display);
        if (frame == 8) CallFilmMethod(display, FILMMETHOD_REFRESH, nullptr);
        PaintOver(dc, frame);
        EXPECT_EQ(QorAdvanceClock(kFrameMs), 0);
        frames.push_back(Bytes(dc));
    }
    return frames;
}

class ComposeThreads : public ::testing::TestWithParam<int32_t> {};

TEST_P(ComposeThreads, GiveTheBytesOfOneThread) {
    ASSERT_TRUE(kSmallBands);
    const auto one = Play(1);
    const auto many = Play(GetParam());
    ASSERT_EQ(one.size(), many.size());
    for (size_t frame = 0; frame < one.size(); ++frame)
        ASSERT_TRUE(one[frame] == many[frame]) << "frame " << frame << " differs";
    // The scene changed the picture from frame to frame.
    EXPECT_FALSE(one[2] == one[3]);
}

INSTANTIATE_TEST_SUITE_P(Counts, ComposeThreads, ::testing::Values(2, 5, 16));

// The blurs and the mask wipe on pictures cut into many bands: what the
// host's device context holds after each frame.
std::vector<std::vector<uint8_t>> PlayEffects(int32_t threads) {
    std::vector<std::vector<uint8_t>> frames;
    const Stage stage(threads);
    const int32_t display = stage.display;
    const QorHandle dc = stage.dc;
    const int32_t blur = AddPainted(FILMTYPE_WORD_IMAGE, display, 0, 0, kWidth, 200);
    Install(blur, REDRAWFUNC_BLUR);
    const int32_t step = AddPainted(FILMTYPE_WORD_IMAGE, display, 0, 200, 300, 130);
    Install(step, REDRAWFUNC_BLUR_STEP);
    const int32_t wiped = AddPainted(FILMTYPE_WORD_IMAGE, display, 300, 200, 420, 280);
    const int32_t neu = AddPainted(FILMTYPE_WORD_IMAGE, -1, 0, 0, 420, 280);
    PaintMask(neu, 420, 280, 7, 13);
    SetInt(neu, FILMPROP_PARENT, wiped);
    SetInt(neu, FILMPROP_EFFECT_LEVEL, 60);
    Install(wiped, REDRAWFUNC_MASK_WIPE);

    const int32_t on = 1;
    SetQORProp(QORPROP_AUTO_REDRAW, &on);
    for (int32_t progress : {16, 48, 96, 32, 160, 0, 80}) {
        SetInt(blur, FILMPROP_EFFECT_PARAM1, progress);
        SetInt(step, FILMPROP_EFFECT_PARAM1, progress);  // each change redraws the step blur once more
        SetInt(neu, FILMPROP_EFFECT_PARAM1, 300 - progress);
        EXPECT_EQ(QorAdvanceClock(kFrameMs), 0);
        frames.push_back(Bytes(dc));
    }
    return frames;
}

TEST_P(ComposeThreads, EffectsInBandsGiveTheBytesOfOneThread) {
    const auto one = PlayEffects(1);
    const auto many = PlayEffects(GetParam());
    ASSERT_EQ(one.size(), many.size());
    for (size_t frame = 0; frame < one.size(); ++frame)
        ASSERT_TRUE(one[frame] == many[frame]) << "frame " << frame << " differs";
    EXPECT_FALSE(one[0] == one[1]);
}

TEST(ComposeThreadsSetting, RefusesCountsOutsideItsRange) {
    for (int32_t bad : {0, -1, 65}) {
        EXPECT_EQ(SetQORSetting(QORSETTING_COMPOSE_THREADS, &bad), -1) << bad;
        EXPECT_EQ(QorLastError(), QORERR_PARAM) << bad;
    }
    EXPECT_EQ(SetQORSetting(QORSETTING_COMPOSE_THREADS, nullptr), -1);
    const int32_t one = 1;
    EXPECT_EQ(SetQORSetting(QORSETTING_COMPOSE_THREADS, &one), 0);
}

}  // namespace
