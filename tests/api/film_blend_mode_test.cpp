// Blend modes through the exports: the property, and the presented pixels of
// every mode for every kind of child in every kind of parent, against the
// formulas written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine_fixture.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::Bgr;
using qortest::EngineTest;
using qortest::GetInt;
using qortest::Plane;
using qortest::SetInt;
using qortest::SetPair;

constexpr int32_t kSize = 8;

// ---- The formulas --------------------------------------------------------

int Product(int s, int d) { return (2 * s * d + 255) / 510; }  // s * d / 255, rounded

// One channel of the blend, with s from the child and d from what lies beneath it. Each branch
// stays within 0 to 255 for inputs in that range, and the normal mode falls to the default, which
// is the child's own value.
int ModeChannel(int mode, int s, int d) {
    switch (mode) {
        case QORBLEND_ADD:
            return std::min(255, s + d);
        case QORBLEND_SUBTRACT:
            return std::max(0, d - s);
        case QORBLEND_MULTIPLY:
            return Product(s, d);
        case QORBLEND_SCREEN:
            return 255 - Product(255 - s, 255 - d);
        case QORBLEND_OVERLAY:
            // Dark backdrops multiply and light ones screen, each with the backdrop's distance
            // doubled. For s = 200, d = 60 the result is Product(200, 120) = 94; for s = 100, d =
            // 180 it is 255 - Product(155, 150) = 164.
            return d < 128 ? Product(s, 2 * d) : 255 - Product(255 - s, 2 * (255 - d));
        case QORBLEND_DARKEN:
            return std::min(s, d);
        case QORBLEND_LIGHTEN:
            return std::max(s, d);
        case QORBLEND_DIFFERENCE:
            return std::abs(s - d);
        default:
            return s;
    }
}

// Moves d towards x by k/256. Only k = 256 arrives exactly: Toward(0, 255, 255) is 254. The shift
// rounds negative steps downwards, so Toward(180, 100, 100) is 180 - 32 = 148 and not 149.
int Toward(int d, int x, int k) { return static_cast<uint8_t>(d + (((x - d) * k) >> 8)); }

// The default adjustment every child carries into a colour-adjusting parent.
int Adjusted(const int c[3], int channel) {
    // Halve the channels, then halve their distance from the mean. For (200, 100, 30) the halves
    // are 100, 50 and 15 with mean 55, which gives 77, 52 and 35; the middle one is 55 - 3 because
    // the shift rounds -2.5 down.
    int x[3];
    for (int i = 0; i < 3; ++i) x[i] = c[i] * 128 >> 8;
    const int mean = (x[0] + x[1] + x[2]) / 3;
    return std::clamp(mean + ((x[channel] - mean) * 128 >> 8), 0, 255);
}

// ---- The scene -----------------------------------------------------------

// A uniform kSize x kSize picture at (0, 0) of `parent`.
int32_t AddUniform(uint32_t type, int32_t parent, const int bgr[3], uint8_t alpha) {
    const int32_t film = AddFilm(type);
    EXPECT_GE(film, 0);
    EXPECT_EQ(SetInt(film, FILMPROP_PARENT, parent), 0);
    EXPECT_EQ(SetPair(film, FILMPROP_SIZE, kSize, kSize), 0);
    EXPECT_EQ(SetPair(film, FILMPROP_IMAGE_SIZE, kSize, kSize), 0);
    // The planes are fetched only after the image size is set, since that is what gives them
    // memory. It relies on calls being applied at once, so automatic redraw must be off while a
    // scene is built.
    PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    PixelBuffer* alphaPlane = (type & FILMTYPE_ALPHA) ? Plane(film, FILMPROP_ALPHA) : nullptr;
    // The film has to be returned, so ASSERT cannot be used here. The failure is recorded and the
    // writes through missing planes are skipped.
    if (!pixels || !pixels->bits || ((type & FILMTYPE_ALPHA) && !(alphaPlane && alphaPlane->bits))) {
        ADD_FAILURE() << "no planes";
        return film;
    }
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            for (int c = 0; c < 3; ++c)
                pixels->bits[y * pixels->stride + 3 * x + c] = static_cast<uint8_t>(bgr[c]);
            if (alphaPlane) alphaPlane->bits[y * alphaPlane->stride + x] = alpha;
        }
    }
    // The bytes were written behind the engine's back, so it has to be told that the picture
    // changed.
    EXPECT_EQ(CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr), 0);
    return film;
}

class FilmBlendModeTest : public EngineTest {};

TEST_F(FilmBlendModeTest, PropertyReadsBackAndRefusesUnknownModes) {
    const int32_t film = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
    EXPECT_EQ(GetInt(film, FILMPROP_BLEND_MODE), QORBLEND_NORMAL);
    for (int32_t mode = QORBLEND_NORMAL; mode <= QORBLEND_DIFFERENCE; ++mode) {
        EXPECT_EQ(SetInt(film, FILMPROP_BLEND_MODE, mode), 0);
        EXPECT_EQ(GetInt(film, FILMPROP_BLEND_MODE), mode);
    }
    for (int32_t bad : {QORBLEND_DIFFERENCE + 1, -1}) {
        int32_t unused = 0;
        // The failing call replaces the last error. Otherwise the QORERR_PARAM left by the first
        // bad value would satisfy the check for the second even if that one were accepted.
        EXPECT_EQ(GetFilmProp(-1, FILMPROP_X, &unused), -1);   // a different code first
        EXPECT_EQ(SetInt(film, FILMPROP_BLEND_MODE, bad), 0);  // queued; the handler refuses
        EXPECT_EQ(QorLastError(), QORERR_PARAM);
        // A refused value leaves the property at the last mode the loop above set.
        EXPECT_EQ(GetInt(film, FILMPROP_BLEND_MODE), QORBLEND_DIFFERENCE);
    }
}

// The values index kParentNames, so both lists must keep the same order, and kGroupEmpty must stay
// last because the test's loop ends with it.
enum class Parent { kDisplay, kAdjustLayer, kGroupOverOpaque, kGroupOverHalf, kGroupEmpty };
const char* const kParentNames[] = {"display", "colour-adjusting layer", "group over an opaque picture",
                                    "group over a half-covered picture", "empty group"};

// Alpha fills the child's alpha plane and is at most 255. Opacity counts in 256ths, so 256 is
// full. A plain image has no alpha plane, and its 255 only enters the expected value.
struct Child {
    const char* name;
    uint32_t type;
    uint8_t alpha;
    int32_t opacity;
};

// The child (200, 100, 30) over (60, 180, 240): every channel above,
// below and across the overlay's turning point.
TEST_F(FilmBlendModeTest, EveryModeInEveryParent) {
    const int src[3] = {200, 100, 30}, dst[3] = {60, 180, 240}, under[3] = {90, 20, 140};
    const Child children[] = {{"alpha image", FILMTYPE_WORD_ALPHA_IMAGE, 255, 256},
                              {"translucent alpha image", FILMTYPE_WORD_ALPHA_IMAGE, 128, 200},
                              {"plain image at full opacity", FILMTYPE_WORD_IMAGE, 255, 256},
                              {"plain image at opacity 100", FILMTYPE_WORD_IMAGE, 255, 100},
                              {"text", FILMTYPE_WORD_TEXT, 180, 256}};
    const qortest::Display display = qortest::MakeDisplay(kSize, kSize);
    int32_t on = 1;
    for (int p = 0; p <= static_cast<int>(Parent::kGroupEmpty); ++p) {
        for (const Child& child : children) {
            for (int32_t mode = QORBLEND_NORMAL; mode <= QORBLEND_DIFFERENCE; ++mode) {
                const Parent parentKind = static_cast<Parent>(p);
                SCOPED_TRACE(std::string(kParentNames[p]) + ", " + child.name + ", mode " +
                             std::to_string(mode));
                // Each combination builds its own scene. The background goes in first so that the
                // layer, group or child added later is composed over it.
                const int32_t background = AddUniform(FILMTYPE_WORD_IMAGE, display.film, dst, 255);
                int32_t parent = display.film;
                int want[3];
                // Coverage of the child: 255 at opacity 256 stays 255, 128 at 200 gives 100, 255
                // at 100 gives 99, and the text's 180 at 256 stays 180.
                const int k = (child.alpha * child.opacity) >> 8;
                if (parentKind == Parent::kAdjustLayer) {
                    parent = AddUniform(FILMTYPE_WORD_ADJUST_IMAGE, display.film, dst, 255);
                    SetInt(parent, FILMPROP_BRIGHTNESS, 256);  // the layer itself is copied unchanged
                    SetInt(parent, FILMPROP_SATURATION, 256);
                    for (int c = 0; c < 3; ++c) {
                        const int s = Adjusted(src, c);
                        const int b = ModeChannel(mode, s, dst[c]);
                        // Coverage 255 does not count as full in this parent and still goes
                        // through Toward. Adding 77 to 60 gives 137, but 60 + (77 * 255 >> 8) is
                        // 136.
                        want[c] = k == 256 ? b : Toward(dst[c], b, k);
                    }
                } else if (parentKind == Parent::kDisplay) {
                    for (int c = 0; c < 3; ++c) {
                        const int b = ModeChannel(mode, src[c], dst[c]);
                        // Directly on the display a coverage of 255 does count as full, and the
                        // blended value is taken without the rounding loss of Toward.
                        want[c] = k == 255 ? b : Toward(dst[c], b, k);
                    }
                } else {
                    // The group holds `under` at alpha f (nothing when empty),
                    // then is composed normally at full opacity.
                    parent = AddUniform(FILMTYPE_WORD_TRANSPARENT_GROUP, display.film, dst, 0);
                    // How strongly the group is already covered beneath the child. The group
                    // itself starts with alpha 0, so for f = 0 no picture is added at all.
                    const uint8_t f = parentKind == Parent::kGroupOverOpaque ? 255
                                      : parentKind == Parent::kGroupOverHalf ? 128
                                                                             : 0;
                    if (f != 0) AddUniform(FILMTYPE_WORD_ALPHA_IMAGE, parent, under, f);
                    int group[3];
                    int groupAlpha = f;
                    for (int c = 0; c < 3; ++c) {
                        // With nothing beneath it in the group there is nothing to blend with, so
                        // the child's colour is kept whatever the mode.
                        if (f == 0) {
                            group[c] = src[c];
                            continue;
                        }
                        // Stretches 0..255 to 0..256 so that an opaque backdrop counts in full:
                        // 255 becomes 256 and 128 becomes 129.
                        const int held = f + (f >> 7);
                        // The mode acts only as far as the group is covered. Adding 200 to 90
                        // gives 255; at held = 129 the colour shown is 200 + 27 = 227, and a child
                        // coverage of 100 then moves 90 to 143.
                        const int shown = Toward(src[c], ModeChannel(mode, src[c], under[c]), held);
                        group[c] = Toward(under[c], shown, k);
                    }
                    // The child covers part of what was still open: f = 128 with k = 100 gives 128
                    // + 49 = 177. An opaque group stays at 255 and an empty one takes the child's
                    // coverage.
                    groupAlpha = f == 0 ? k : Toward(f, 255, k);
                    for (int c = 0; c < 3; ++c)
                        want[c] = groupAlpha == 255 ? group[c] : Toward(dst[c], group[c], groupAlpha);
                }
                // A plain image at full opacity in the normal mode is a block
                // copy of its pixels in every parent, as always.
                if (child.type == FILMTYPE_WORD_IMAGE && child.opacity == 256 && mode == QORBLEND_NORMAL)
                    std::copy(src, src + 3, want);
                const int32_t film = AddUniform(child.type, parent, src, child.alpha);
                SetInt(film, FILMPROP_OPACITY, child.opacity);
                SetInt(film, FILMPROP_BLEND_MODE, mode);
                ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
                RunFrames(2);
                // The pictures are uniform and fill the display, so one inner pixel stands for
                // all. The arrays hold blue, green, red in that order.
                const Bgr got = qortest::PixelAt(display.dc, 3, 3);
                EXPECT_EQ(got.b, want[0]);
                EXPECT_EQ(got.g, want[1]);
                EXPECT_EQ(got.r, want[2]);
                // Directly on the display the child is itself one of the two top films; otherwise
                // its layer or group takes that place in the list.
                for (int32_t top : {background, parent == display.film ? film : parent})
                    ASSERT_EQ(RemoveFilmChildren(top), 0);
                // Back to building with each call applied at once, once the
                // worker has applied the removals and the switch.
                int32_t off = 0;
                ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &off), 0);
                RunFrames(1);
            }
        }
    }
}

}  // namespace
