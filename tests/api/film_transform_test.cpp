// Scaled, rotated and flipped Films through the exports: the properties, and
// the composed pixels against a model of the sampling written out here, for
// transforms whose sine and cosine are exact (quarter turns), so that the
// model needs no trigonometry of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "action_host.h"
#include "qor/ext.h"
#include "qor/qor.h"

namespace qortest {
namespace {

// The child is placed so its transforms mostly stay in view. At triple width, half height and a
// quarter turn it is 3.5 wide and 30 high around its centre at y 15.5, so it spans 0.5 to 30.5 of
// the 32 rows.
constexpr int32_t kDisplayW = 40, kDisplayH = 32;
constexpr int32_t kChildW = 10, kChildH = 7;
constexpr int32_t kChildX = 14, kChildY = 12;
// Blue, green, red, the byte order of the pixel planes.
constexpr uint8_t kBackground[3] = {40, 80, 120};

// The property hands out the plane's address as an integer. A failed read gives null, which the
// callers below do not test for.
PixelBuffer* Plane(int32_t film, int32_t prop) {
    intptr_t address = 0;
    return GetFilmProp(film, prop, &address) == 0 ? reinterpret_cast<PixelBuffer*>(address) : nullptr;
}

// ---- The model -------------------------------------------------------------

struct Transform {
    int32_t scaleX = QORSCALE_ONE, scaleY = QORSCALE_ONE;
    // Hundredths of a degree. The model only knows quarter turns, so a Transform with any other
    // angle may be applied but not passed to ExpectModel.
    int32_t rotation = 0;  // a multiple of 9000
    int32_t flip = 0;
    // A fraction of the Film's size in 16.16 fixed point, so 32768 is the centre. Values below 0
    // or above 65536 put the anchor outside the Film.
    int32_t anchorX = 32768, anchorY = 32768;
    int32_t filter = QORFILTER_BILINEAR;
};

// Division in C++ truncates towards zero, which would put a position just left of the Film into
// pixel 0. FloorDiv(-1, 65536) is -1 where the plain quotient is 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The test's own copy of what it wrote into the Film's planes; a test that changes a plane must
// change this too. A() gives 0 outside the picture, but C() does not check its position, so
// callers ask Inside() or for a nonzero alpha first.
struct ChildPicture {
    std::vector<uint8_t> colour;  // kChildW x kChildH, 3 bytes a pixel
    std::vector<uint8_t> alpha;
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < kChildW && y >= 0 && y < kChildH; }
    int A(int64_t x, int64_t y) const { return Inside(x, y) ? alpha[y * kChildW + x] : 0; }
    int C(int64_t x, int64_t y, int ch) const { return colour[(y * kChildW + x) * 3 + ch]; }
};

// The Film's sample (colour, alpha) for the display pixel (px, py).
void Sample(const ChildPicture& p, const Transform& t, int32_t px, int32_t py, int colour[3], int& alpha) {
    static const int64_t kSin[4] = {0, 65536, 0, -65536}, kCos[4] = {65536, 0, -65536, 0};
    // The remainder of a negative number is negative, hence the second step: -9000 gives -1, then
    // 3, the same entry as 27000.
    const int q = ((t.rotation / 9000) % 4 + 4) % 4;
    const int64_t s = kSin[q], c = kCos[q];
    // A flip is a negated scale, so flipping an axis whose scale is already negative cancels out.
    const int64_t sx = (t.flip & QORFLIP_HORIZONTAL) ? -int64_t{t.scaleX} : t.scaleX;
    const int64_t sy = (t.flip & QORFLIP_VERTICAL) ? -int64_t{t.scaleY} : t.scaleY;
    // The inverse matrix in 16.16, from display offsets back to Film offsets. A scale of 131072
    // (double) gives steps of 32768, half a Film pixel for each display pixel. The quotients are
    // truncated: 21845 gives 196611, slightly more than 3 pixels.
    const int64_t i00 = c * 65536 / sx, i01 = s * 65536 / sx, i10 = -s * 65536 / sy, i11 = c * 65536 / sy;
    const int64_t ax = int64_t{kChildW} * t.anchorX, ay = int64_t{kChildH} * t.anchorY;
    // Offset of the display pixel's centre from the anchor. For px 14 and a centred anchor this is
    // 32768 - 327680 = -294912, or -4.5 pixels.
    const int64_t dx = int64_t{px - kChildX} * 65536 + 32768 - ax;
    const int64_t dy = int64_t{py - kChildY} * 65536 + 32768 - ay;
    // The product of two 16.16 values is divided once by 65536 to be 16.16 again. Untransformed,
    // px 14 gives 327680 - 294912 = 32768, the centre of Film column 0.
    const int64_t u = ax + FloorDiv(i00 * dx + i01 * dy, 65536);
    const int64_t v = ay + FloorDiv(i10 * dx + i11 * dy, 65536);
    if (t.filter == QORFILTER_NEAREST) {
        const int64_t x = FloorDiv(u, 65536), y = FloorDiv(v, 65536);
        alpha = p.A(x, y);
        // Outside the picture the colour stays as the caller set it; alpha is 0 there, so the
        // blend does not use it.
        for (int ch = 0; ch < 3 && p.Inside(x, y); ++ch) colour[ch] = p.C(x, y, ch);
        return;
    }
    // Pixel centres lie at halves, so half a pixel is taken off to find the upper left of the four
    // neighbours. A sample exactly on a centre then has zero fractions and copies that pixel.
    const int64_t x0 = FloorDiv(u - 32768, 65536), y0 = FloorDiv(v - 32768, 65536);
    // The fraction in 256ths, brought into 0..255 for negative positions as well. A quarter pixel
    // left of the first centre, -16384 gives -64 and then 192: with x0 at -1, column 0 gets three
    // quarters of the weight.
    const int64_t fx = FloorDiv(u - 32768, 256) % 256 + (FloorDiv(u - 32768, 256) % 256 < 0 ? 256 : 0);
    const int64_t fy = FloorDiv(v - 32768, 256) % 256 + (FloorDiv(v - 32768, 256) % 256 < 0 ? 256 : 0);
    // The four weights add up to 65536, the divisor of the alpha below.
    const int64_t w[2][2] = {{(256 - fx) * (256 - fy), fx * (256 - fy)}, {(256 - fx) * fy, fx * fy}};
    int64_t covered = 0, sum[3] = {0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int a = p.A(x0 + i, y0 + j);
            covered += w[j][i] * a;
            // Colours are weighted by alpha as well as by distance. Skipping zero alpha also keeps
            // C() from reading outside the picture.
            for (int ch = 0; ch < 3 && a; ++ch) sum[ch] += w[j][i] * a * p.C(x0 + i, y0 + j, ch);
        }
    }
    // Rounded to nearest. Half an opaque pixel beside a transparent one covers 32768 * 255, which
    // gives alpha 128, while the colour below stays that of the opaque pixel.
    alpha = static_cast<int>((covered + 32768) / 65536);
    for (int ch = 0; ch < 3 && covered; ++ch)
        colour[ch] = static_cast<int>((sum[ch] + covered / 2) / covered);
}

// The display as the plain blend puts the sampled Film over the background.
std::vector<uint8_t> ModelDisplay(const ChildPicture& p, const Transform& t) {
    std::vector<uint8_t> out(kDisplayW * kDisplayH * 3);
    for (int32_t y = 0; y < kDisplayH; ++y) {
        for (int32_t x = 0; x < kDisplayW; ++x) {
            int colour[3] = {0, 0, 0}, k = 0;
            Sample(p, t, x, y, colour, k);
            for (int ch = 0; ch < 3; ++ch) {
                const int d = kBackground[ch];
                const int s = colour[ch];
                // The shift divides by 256, not 255, so full alpha needs its own case: from 40 to
                // 250 with k 255 the formula would end at 249.
                out[(y * kDisplayW + x) * 3 + ch] =
                    static_cast<uint8_t>(k == 0     ? d
                                         : k == 255 ? s
                                                    : d + (((s - d) * k) >> 8));
            }
        }
    }
    return out;
}

// ---- The scene -------------------------------------------------------------

class FilmTransformTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        display = MakeDisplay(kDisplayW, kDisplayH);
        // Added before any child, so that children are drawn over it.
        background = AddFilm(FILMTYPE_WORD_IMAGE);
        SetInt(background, FILMPROP_PARENT, display.film);
        SetPair(background, FILMPROP_SIZE, kDisplayW, kDisplayH);
        SetPair(background, FILMPROP_IMAGE_SIZE, kDisplayW, kDisplayH);
        // The colour argument has red in its lowest byte, the reverse of the plane's order: 40,
        // 80, 120 becomes 0x285078.
        const int32_t colour = kBackground[2] | kBackground[1] << 8 | kBackground[0] << 16;
        CallFilmMethod(background, FILMMETHOD_FILL_PIXELS, &colour);
    }

    // A child with a picture of distinct pixels; with alpha, transparent,
    // translucent and opaque ones.
    int32_t AddChild(uint32_t type) {
        const int32_t film = AddFilm(type);
        SetInt(film, FILMPROP_PARENT, display.film);
        SetPair(film, FILMPROP_POSITION, kChildX, kChildY);
        SetPair(film, FILMPROP_SIZE, kChildW, kChildH);
        SetPair(film, FILMPROP_IMAGE_SIZE, kChildW, kChildH);
        picture.colour.resize(kChildW * kChildH * 3);
        // assign, not resize: the alphas of an earlier child would otherwise survive into an
        // opaque one, whose loop below does not write any.
        picture.alpha.assign(kChildW * kChildH, 255);
        PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
        PixelBuffer* alpha = (type & FILMTYPE_ALPHA) ? Plane(film, FILMPROP_ALPHA) : nullptr;
        for (int32_t y = 0; y < kChildH; ++y) {
            for (int32_t x = 0; x < kChildW; ++x) {
                // Blue tells the column and green the row, so no two pixels are equal. Red goes
                // negative and wraps: at (9, 6) 200 - 378 = -178 is stored as 78.
                const uint8_t bgr[3] = {static_cast<uint8_t>(25 * x), static_cast<uint8_t>(36 * y),
                                        static_cast<uint8_t>(200 - 7 * x * y)};
                for (int ch = 0; ch < 3; ++ch) {
                    picture.colour[(y * kChildW + x) * 3 + ch] = bgr[ch];
                    // Plane rows are stride bytes apart, while the model's copy is packed.
                    pixels->bits[y * pixels->stride + x * 3 + ch] = bgr[ch];
                }
                if (alpha) {
                    // Row 0 and the rows divisible by 3 hold only 0 and 255; the other rows also
                    // get 40, 80, 160 or 200.
                    const uint8_t a = static_cast<uint8_t>((x + 2 * y) % 5 == 0 ? 0
                                                           : (x * y) % 3 == 0   ? 255
                                                                                : 40 * y);
                    picture.alpha[y * kChildW + x] = a;
                    alpha->bits[y * alpha->stride + x] = a;
                }
            }
        }
        return film;
    }

    // Writes every property, so nothing of the previous case stays in the Film; fields a case
    // leaves out go back to their defaults.
    void Apply(int32_t film, const Transform& t) {
        SetPair(film, FILMPROP_SCALE, t.scaleX, t.scaleY);
        SetInt(film, FILMPROP_ROTATION, t.rotation);
        SetInt(film, FILMPROP_FLIP, t.flip);
        SetPair(film, FILMPROP_ANCHOR, t.anchorX, t.anchorY);
        SetInt(film, FILMPROP_FILTER, t.filter);
    }

    // Reads the display's own plane right after the redraw, so no frame has to run. Rows are
    // copied one by one to drop the stride's padding.
    std::vector<uint8_t> Shown() {
        CallFilmMethod(display.film, FILMMETHOD_REDRAW_NOW, nullptr);
        const PixelBuffer* p = Plane(display.film, FILMPROP_PIXELS);
        std::vector<uint8_t> out(kDisplayW * kDisplayH * 3);
        for (int32_t y = 0; y < kDisplayH; ++y)
            std::memcpy(&out[y * kDisplayW * 3], p->bits + y * p->stride, kDisplayW * 3);
        return out;
    }

    // Compares against the child added last, with the model knowing neither opacity nor a second
    // child. It stops at the first difference, since one wrong transform could otherwise report up
    // to 3840 bytes.
    void ExpectModel(const Transform& t) {
        const std::vector<uint8_t> want = ModelDisplay(picture, t), got = Shown();
        for (size_t i = 0; i < want.size(); ++i) {
            if (want[i] == got[i]) continue;
            const size_t pixel = i / 3;
            ADD_FAILURE() << "at (" << pixel % kDisplayW << ", " << pixel / kDisplayW << ") channel " << i % 3
                          << ": " << int{got[i]} << ", model " << int{want[i]};
            return;
        }
    }

    Display display;
    int32_t background = -1;
    ChildPicture picture;
};

TEST_F(FilmTransformTest, PropertiesReadBackAndRefuseBadValuesAndDisplays) {
    const int32_t film = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
    int32_t pair[2] = {};
    ASSERT_EQ(GetFilmProp(film, FILMPROP_SCALE, pair), 0);
    EXPECT_EQ(pair[0], QORSCALE_ONE);
    EXPECT_EQ(pair[1], QORSCALE_ONE);
    ASSERT_EQ(GetFilmProp(film, FILMPROP_ANCHOR, pair), 0);
    EXPECT_EQ(pair[0], 32768);
    EXPECT_EQ(pair[1], 32768);
    EXPECT_EQ(GetInt(film, FILMPROP_ROTATION), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_FLIP), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_FILTER), QORFILTER_BILINEAR);

    // Written one axis at a time and read back as a pair; the angle is kept as given, not reduced
    // to one turn.
    SetInt(film, FILMPROP_SCALE_X, -3 * QORSCALE_ONE);
    SetInt(film, FILMPROP_SCALE_Y, QORSCALE_ONE / 4);
    SetInt(film, FILMPROP_ROTATION, -123456);
    ASSERT_EQ(GetFilmProp(film, FILMPROP_SCALE, pair), 0);
    EXPECT_EQ(pair[0], -3 * QORSCALE_ONE);
    EXPECT_EQ(pair[1], QORSCALE_ONE / 4);
    EXPECT_EQ(GetInt(film, FILMPROP_ROTATION), -123456);
    EXPECT_EQ(SetFilmProp(film, FILMPROP_SCALE_X, nullptr), 0);  // no value: back to 1
    EXPECT_EQ(GetInt(film, FILMPROP_SCALE_X), QORSCALE_ONE);

    const struct {
        int32_t prop;
        int32_t value;
    } bad[] = {{FILMPROP_SCALE_X, 256 * QORSCALE_ONE + 1},
               {FILMPROP_SCALE, -256 * QORSCALE_ONE - 1},
               {FILMPROP_ANCHOR, 256 * QORSCALE_ONE + 1},
               {FILMPROP_FLIP, 4},
               {FILMPROP_FILTER, 2},
               {FILMPROP_FILTER, -1}};
    // SetPair and the two-element buffers serve pair and single properties alike; only the first
    // element has a meaning for both, so only that one is compared.
    for (const auto& b : bad) {
        SCOPED_TRACE(b.prop);
        int32_t before[2] = {}, after[2] = {};
        GetFilmProp(film, b.prop, before);
        EXPECT_EQ(SetPair(film, b.prop, b.value, 0), 0);  // queued; the handler refuses
        EXPECT_EQ(QorLastError(), QORERR_PARAM);
        GetFilmProp(film, b.prop, after);
        EXPECT_EQ(after[0], before[0]);
    }

    // A display is refused with a different code than a bad value, and its angle still reads 0.
    SetInt(display.film, FILMPROP_ROTATION, 9000);
    EXPECT_EQ(QorLastError(), QORERR_FILM_INVALID);
    EXPECT_EQ(GetInt(display.film, FILMPROP_ROTATION), 0);
}

// Each case over an alpha image (bilinear edges, transparent pixels lending
// no colour) and an opaque one (exact copies where nothing mixes).
TEST_F(FilmTransformTest, PixelsMatchTheModel) {
    // Scales are 16.16: 98304 is 1.5, 163840 is 2.5, 81920 is 1.25 and 21845 a third, rounded
    // down.
    const struct {
        const char* name;
        Transform t;
    } cases[] = {
        {"flip horizontal, nearest", {.flip = QORFLIP_HORIZONTAL, .filter = QORFILTER_NEAREST}},
        {"flip vertical, bilinear", {.flip = QORFLIP_VERTICAL}},
        {"flip both", {.flip = QORFLIP_HORIZONTAL | QORFLIP_VERTICAL}},
        {"quarter turn, nearest", {.rotation = 9000, .filter = QORFILTER_NEAREST}},
        {"half turn about the top-left", {.rotation = 18000, .anchorX = 0, .anchorY = 0}},
        {"quarter turn back, flipped", {.rotation = -9000, .flip = QORFLIP_HORIZONTAL}},
        {"double, nearest",
         {.scaleX = 2 * QORSCALE_ONE, .scaleY = 2 * QORSCALE_ONE, .filter = QORFILTER_NEAREST}},
        {"zoom 1.5 x 2.5", {.scaleX = 98304, .scaleY = 163840}},
        {"half about the right edge", {.scaleX = 32768, .scaleY = 32768, .anchorX = 65536, .anchorY = 0}},
        {"shrink by 3, nearest", {.scaleX = 21845, .scaleY = 21845, .filter = QORFILTER_NEAREST}},
        {"negative scale, turned", {.scaleX = -98304, .scaleY = 81920, .rotation = 27000}},
        {"anchor outside the Film", {.scaleX = 81920, .scaleY = 65536, .anchorX = -30000, .anchorY = 90000}},
    };
    for (uint32_t type : {FILMTYPE_WORD_ALPHA_IMAGE, FILMTYPE_WORD_IMAGE}) {
        const int32_t film = AddChild(type);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (type == FILMTYPE_WORD_IMAGE ? ", opaque" : ", alpha"));
            Apply(film, c.t);
            ExpectModel(c.t);
        }
        // The next type's child takes the same place, and this one would still show through or
        // around it.
        RemoveFilm(film);
    }
}

TEST_F(FilmTransformTest, TheIdentityGivesTheUntransformedBytes) {
    const int32_t film = AddChild(FILMTYPE_WORD_ALPHA_IMAGE);
    // Partial opacity makes the comparison cover the blend too; the model is not used here.
    SetInt(film, FILMPROP_OPACITY, 200);
    const std::vector<uint8_t> plain = Shown();
    Apply(film, {.scaleX = 70000, .rotation = 4500, .filter = QORFILTER_NEAREST});
    // Shows that the transform took effect, so that the equality below cannot hold merely because
    // nothing was applied.
    EXPECT_NE(Shown(), plain);
    Apply(film, {.rotation = 36000, .anchorX = 0, .filter = QORFILTER_NEAREST});  // a full turn
    EXPECT_EQ(Shown(), plain);
}

// A change inside a transformed Film marks only the box it turns into, and
// that box must hold every pixel the change moves.
TEST_F(FilmTransformTest, ChangesInsideReachTheParentTransformed) {
    const int32_t film = AddChild(FILMTYPE_WORD_ALPHA_IMAGE);
    const Transform t{.scaleX = 2 * QORSCALE_ONE, .scaleY = 98304, .rotation = 9000, .anchorX = 0};
    Apply(film, t);
    // Draws the transformed Film first, so that the second comparison depends on the area marked
    // below.
    ExpectModel(t);
    PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    PixelBuffer* alpha = Plane(film, FILMPROP_ALPHA);
    for (int32_t x = 2; x < 4; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
            pixels->bits[5 * pixels->stride + x * 3 + ch] = 250;
            picture.colour[(5 * kChildW + x) * 3 + ch] = 250;
        }
        alpha->bits[5 * alpha->stride + x] = 255;
        picture.alpha[5 * kChildW + x] = 255;
    }
    // Each corner packs x in the low and y in the high 16 bits, with right and bottom exclusive:
    // columns 2 and 3 of row 5. Turned and scaled, that is x 10.25 to 11.75 and y 19.5 to 23.5 on
    // the display; bilinear sampling spreads the change to 9.5 to 12.5 and 18.5 to 24.5.
    const int32_t area[2] = {2 | 5 << 16, 4 | 6 << 16};
    SetFilmProp(film, FILMPROP_INVALIDATE_RECT, area);
    ExpectModel(t);
}

// The ANIM_* steps drive the properties, easing included.
TEST_F(FilmTransformTest, AnimationsDriveTheTransform) {
    const int32_t film = AddChild(FILMTYPE_WORD_ALPHA_IMAGE);
    const int32_t a =
        NewAction({ACTOP_EASE, QOREASE_QUAD_IN, ACTOP_ANIM_PAIR_TO, FILMPROP_SCALE, 3 * QORSCALE_ONE,
                   QORSCALE_ONE / 2, 100, ACTOP_ANIM_BY, FILMPROP_ROTATION, 9000, 100, ACTOP_END},
                  film);
    Call(a, ACTMETHOD_PLAY);
    Progress(50);
    int32_t scale[2] = {};
    ASSERT_EQ(GetFilmProp(film, FILMPROP_SCALE, scale), 0);
    // Half the time squared is a quarter of the way: 1 + 2 / 4 = 1.5 across, and 1 - 0.5 / 4 =
    // 0.875 down.
    EXPECT_EQ(scale[0], QORSCALE_ONE + 2 * QORSCALE_ONE / 4);
    EXPECT_EQ(scale[1], QORSCALE_ONE - QORSCALE_ONE / 8);
    // The first 50 finish the scale and the rest carries over into the rotation. Its 4500 is the
    // linear half of 9000, where the easing would give 2250, so the ease applies to the scale step
    // alone.
    Progress(100);
    ASSERT_EQ(GetFilmProp(film, FILMPROP_SCALE, scale), 0);
    EXPECT_EQ(scale[0], 3 * QORSCALE_ONE);
    EXPECT_EQ(scale[1], QORSCALE_ONE / 2);
    EXPECT_EQ(GetInt(film, FILMPROP_ROTATION), 4500);
    Progress(50);
    const Transform end{.scaleX = 3 * QORSCALE_ONE, .scaleY = QORSCALE_ONE / 2, .rotation = 9000};
    ExpectModel(end);
}

}  // namespace
}  // namespace qortest
