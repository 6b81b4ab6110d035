// Outlined and shadowed text as a host sees it in the planes: each test
// draws the same characters into a plain text Film and a decorated one and
// checks the decorated pixels against what the plain ones say they must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qortest {
namespace {

const std::string kA = "\x82\xa0";    // hiragana a: cached
const std::string kSun = "\x93\xfa";  // kanji sun: not cached

constexpr int32_t kSize = 64;
constexpr int32_t kPen = 16;  // room for the outline and the shadow on every side
constexpr uint32_t kGlyphColor = 0x00FFFFFF;
constexpr uint32_t kOutlineColor = 0x00204080;
constexpr uint32_t kShadowColor = 0x00010203;

// A text Film's planes, copied out.
struct Planes {
    std::vector<uint8_t> alpha;
    std::vector<uint32_t> color;  // COLORREF
    uint8_t A(int32_t x, int32_t y) const {
        return x < 0 || y < 0 || x >= kSize || y >= kSize ? 0 : alpha[y * kSize + x];
    }
    uint32_t C(int32_t x, int32_t y) const { return color[y * kSize + x]; }
};

class TextOutlineTest : public EngineTest {
  protected:
    int32_t NewText() {
        const int32_t film = AddFilm(FILMTYPE_WORD_TEXT);
        EXPECT_GE(film, 0);
        SetPair(film, FILMPROP_SIZE, kSize, kSize);
        SetPair(film, FILMPROP_IMAGE_SIZE, kSize, kSize);
        SetInt(film, FILMPROP_TEXT_COLOR, static_cast<int32_t>(kGlyphColor));
        SetInt(film, FILMPROP_TEXT_OUTLINE_COLOR, static_cast<int32_t>(kOutlineColor));
        SetInt(film, FILMPROP_TEXT_SHADOW_COLOR, static_cast<int32_t>(kShadowColor));
        return film;
    }
    // Draws the text at the pen (kPen, kPen) with the Film as it is set.
    Planes Draw(int32_t film, const std::string& text) {
        SetPair(film, FILMPROP_TEXT_POS, kPen, kPen);
        EXPECT_EQ(SetFilmProp(film, FILMPROP_TEXT, text.c_str()), 0);
        EXPECT_EQ(SetInt(film, FILMPROP_TEXT_COUNT, 1000), 0);
        return Read(film);
    }
    static Planes Read(int32_t film) {
        intptr_t a = 0, p = 0;
        EXPECT_EQ(GetFilmProp(film, FILMPROP_ALPHA, &a), 0);
        EXPECT_EQ(GetFilmProp(film, FILMPROP_PIXELS, &p), 0);
        const auto* alpha = reinterpret_cast<const PixelBuffer*>(a);
        const auto* pixels = reinterpret_cast<const PixelBuffer*>(p);
        Planes out;
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                const uint8_t* px = pixels->bits + y * pixels->stride + x * 3;
                out.alpha.push_back(alpha->bits[y * alpha->stride + x]);
                out.color.push_back(uint32_t{px[2]} | uint32_t{px[1]} << 8 | uint32_t{px[0]} << 16);
            }
        }
        return out;
    }
    Planes Plain(const std::string& text) { return Draw(NewText(), text); }
};

struct OutlineCase {
    int32_t width;
    const std::string* text;
};

class OutlineWidths : public TextOutlineTest, public ::testing::WithParamInterface<OutlineCase> {};

// The edge covers the glyph grown by its width and no more than a pixel of
// anti-aliasing beyond; the glyph's solid pixels stay on top, and where only
// the edge lies it has exactly the edge colour.
TEST_P(OutlineWidths, TheEdgeIsTheGlyphGrownByTheWidthBeneathTheGlyph) {
    const int32_t w = GetParam().width;
    const Planes plain = Plain(*GetParam().text);
    const int32_t film = NewText();
    ASSERT_EQ(SetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH, w), 0);
    const Planes edged = Draw(film, *GetParam().text);

    int32_t solid = 0;
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            if (plain.A(x, y) == 255) {
                ++solid;
                EXPECT_EQ(edged.A(x, y), 255);
                EXPECT_EQ(edged.C(x, y), kGlyphColor);
                // Every pixel whose square lies within w - 1 of this one's is
                // reached by the edge.
                for (int32_t dy = -w; dy <= w; ++dy) {
                    for (int32_t dx = -w; dx <= w; ++dx) {
                        const int32_t gx = std::max(std::abs(dx) - 1, 0), gy = std::max(std::abs(dy) - 1, 0);
                        if (gx * gx + gy * gy > (w - 1) * (w - 1)) continue;
                        EXPECT_GT(edged.A(x + dx, y + dy), 0);
                    }
                }
            }
            if (plain.A(x, y) == 0 && edged.A(x, y) > 0) {
                EXPECT_EQ(edged.C(x, y), kOutlineColor);
            }
            if (edged.A(x, y) > 0) {
                bool nearGlyph = false;
                for (int32_t dy = -w - 1; dy <= w + 1; ++dy)
                    for (int32_t dx = -w - 1; dx <= w + 1; ++dx) nearGlyph |= plain.A(x + dx, y + dy) > 0;
                EXPECT_TRUE(nearGlyph);
            }
        }
    }
    EXPECT_GT(solid, 20);
}

INSTANTIATE_TEST_SUITE_P(Widths, OutlineWidths,
                         ::testing::Values(OutlineCase{1, &kA}, OutlineCase{2, &kSun}, OutlineCase{3, &kA},
                                           OutlineCase{4, &kSun}));

struct ShadowCase {
    int32_t outline;
    int32_t dx, dy;
};

class ShadowOffsets : public TextOutlineTest, public ::testing::WithParamInterface<ShadowCase> {};

// The shadow is the outlined glyph (the glyph without an outline) moved by
// the offset to the pixel: where nothing else lies it has the shape's
// coverage exactly and the shadow colour.
TEST_P(ShadowOffsets, TheShadowIsTheShapeMovedByTheOffset) {
    const ShadowCase c = GetParam();
    const int32_t reference = NewText();
    SetInt(reference, FILMPROP_TEXT_OUTLINE_WIDTH, c.outline);
    const Planes shape = Draw(reference, kSun);
    const int32_t film = NewText();
    SetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH, c.outline);
    ASSERT_EQ(SetPair(film, FILMPROP_TEXT_SHADOW_OFFSET, c.dx, c.dy), 0);
    const Planes shadowed = Draw(film, kSun);

    int32_t alone = 0;
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            const uint8_t cast = shape.A(x - c.dx, y - c.dy);
            if (shape.A(x, y) == 0) {
                EXPECT_EQ(shadowed.A(x, y), cast);
                alone += cast > 0;
                if (cast > 0) {
                    EXPECT_EQ(shadowed.C(x, y), kShadowColor);
                }
            } else if (shape.A(x, y) == 255) {
                EXPECT_EQ(shadowed.A(x, y), 255);
                EXPECT_EQ(shadowed.C(x, y), shape.C(x, y));
            }
        }
    }
    EXPECT_GT(alone, 10);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ShadowOffsets,
                         ::testing::Values(ShadowCase{0, 3, 2}, ShadowCase{0, -2, 5}, ShadowCase{2, 0, -3},
                                           ShadowCase{1, 4, 4}));

// A following character's edge reaches into the previous cell but never
// covers the previous glyph.
TEST_F(TextOutlineTest, TheNextCharactersEdgeStaysBeneathTheGlyphBefore) {
    const Planes first = Plain(kSun);
    const int32_t film = NewText();
    SetInt(film, FILMPROP_TEXT_ADVANCE, 18);  // cells closer than the glyphs are wide
    SetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH, 4);
    SetPair(film, FILMPROP_TEXT_SHADOW_OFFSET, 3, 3);
    const Planes both = Draw(film, kSun + kSun);
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            if (first.A(x, y) != 255) continue;
            EXPECT_EQ(both.A(x, y), 255) << x << "," << y;
            EXPECT_EQ(both.C(x, y), kGlyphColor) << x << "," << y;
        }
    }
}

// Colours alone, a width of 0 and an offset of (0, 0) draw what a Film
// without these properties draws, byte for byte; out-of-range values fail
// and change nothing.
TEST_F(TextOutlineTest, UndecoratedFilmsDrawAsPlainAndBadValuesFail) {
    const Planes plain = Plain(kSun + kA);
    const int32_t film = NewText();
    EXPECT_EQ(GetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_TEXT_OUTLINE_COLOR), static_cast<int32_t>(kOutlineColor));
    ASSERT_EQ(SetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH, 3), 0);
    ASSERT_EQ(SetPair(film, FILMPROP_TEXT_SHADOW_OFFSET, 2, 2), 0);
    const int32_t bad[][3] = {{FILMPROP_TEXT_OUTLINE_WIDTH, 5, 0},
                              {FILMPROP_TEXT_OUTLINE_WIDTH, -1, 0},
                              {FILMPROP_TEXT_SHADOW_OFFSET, 65, 0},
                              {FILMPROP_TEXT_SHADOW_OFFSET, 0, -65},
                              {FILMPROP_TEXT_SHADOW_OFFSET, -65, 1}};
    for (const auto& b : bad) {
        ASSERT_EQ(SetPair(film, b[0], b[1], b[2]), 0);  // queued; the handler fails
        EXPECT_EQ(QorLastError(), QORERR_PARAM) << std::hex << b[0] << " " << std::dec << b[1];
    }
    EXPECT_EQ(GetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH), 3);
    int32_t offset[2] = {};
    ASSERT_EQ(GetFilmProp(film, FILMPROP_TEXT_SHADOW_OFFSET, offset), 0);
    EXPECT_EQ(offset[0], 2);
    EXPECT_EQ(offset[1], 2);

    ASSERT_EQ(SetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH, 0), 0);
    ASSERT_EQ(SetPair(film, FILMPROP_TEXT_SHADOW_OFFSET, 0, 0), 0);
    const Planes undecorated = Draw(film, kSun + kA);
    EXPECT_EQ(undecorated.alpha, plain.alpha);
    EXPECT_EQ(undecorated.color, plain.color);
}

// On a display the edge composes like any text: at full coverage it shows
// its colour, and half the Film's opacity shows half of it.
TEST_F(TextOutlineTest, TheEdgeComposesWithTheFilmsOpacity) {
    std::vector<Bgr> shown;
    for (int32_t opacity : {256, 128}) {
        const Display display = MakeDisplay(kSize, kSize);
        const int32_t film = NewText();
        ASSERT_EQ(SetFilmProp(film, FILMPROP_PARENT, &display.film), 0);
        SetInt(film, FILMPROP_OPACITY, opacity);
        SetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH, 4);
        const Planes edged = Draw(film, kSun);
        int32_t on = 1, off = 0;
        ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
        RunFrames(2);
        int32_t i = 0;
        while (i < kSize * kSize && (edged.alpha[i] != 255 || edged.color[i] != kOutlineColor)) ++i;
        ASSERT_LT(i, kSize * kSize);
        shown.push_back(PixelAt(display.dc, i % kSize, i / kSize));
        ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &off), 0);
        RunFrames(1);
    }
    EXPECT_EQ(shown[0], (Bgr{0x20, 0x40, 0x80}));
    EXPECT_NEAR(shown[1].b, 0x10, 1);
    EXPECT_NEAR(shown[1].g, 0x20, 1);
    EXPECT_NEAR(shown[1].r, 0x40, 1);
}

}  // namespace
}  // namespace qortest
