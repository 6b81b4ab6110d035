// Glyph rasterisation and the hiragana cache, and drawing one character into
// a text Film's planes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "film/region.h"
#include "platform/gdi.h"
#include "render/pixel_buffer.h"
#include "text/glyph.h"
#include "text_film_fixture.h"

namespace qortest {
namespace {

using qor::GlyphRasterizationCount;

TEST(GlyphLevels, BecomeAlpha) {
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 0}, {1, 16}, {8, 128}, {15, 240}, {16, 255}};
    for (auto [level, alpha] : cases) EXPECT_EQ(qor::LevelToAlpha(level), alpha) << int(level);
}

// A filled cache entry is expanded as it stands, without asking the platform:
// rows of width 5 are read 8 bytes apart, and what falls outside the target
// is dropped.
TEST(RenderGlyph, ExpandsTheEntryIntoTheTargetClipped) {
    struct Case {
        int32_t left, top;
        std::vector<std::string> expected;  // target rows, '.' 0, 'a' 16, 'b' 128, 'c' 255
    };
    const Case cases[] = {
        {1, 2, {"......", "......", ".cba.c", ".acb.b", "......"}},
        {-2, 0, {"a.c...", "b.b...", "......", "......", "......"}},
        {3, 4, {"......", "......", "......", "......", "...cba"}},
    };
    const uint8_t rows[2][8] = {{16, 8, 1, 0, 16, 9, 9, 9}, {1, 16, 8, 0, 8, 9, 9, 9}};  // 9: padding
    for (const Case& c : cases) {
        qor::TextState text{};
        text.cachedAscent = 20;  // already measured
        qor::GlyphEntry& entry = text.glyphCache[0x82A0 - qor::kHiraganaFirst];
        entry.levels = static_cast<uint8_t*>(std::malloc(sizeof rows));
        std::memcpy(entry.levels, rows, sizeof rows);
        entry = {entry.levels, c.left, c.top, c.left + 5, c.top + 2};
        PixelBuffer target{};
        qor::Allocate(target, 6, 5, 1);
        const uint64_t before = GlyphRasterizationCount();
        qor::Rect box{};
        ASSERT_EQ(qor::RenderGlyph(text, qor::platform::kNoHandle, 0x82A0, target, box), 0);
        EXPECT_EQ(GlyphRasterizationCount(), before);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.bottom, c.top + 2);
        std::vector<std::string> got;
        for (int32_t y = 0; y < target.height; ++y) {
            std::string row;
            for (int32_t x = 0; x < target.width; ++x) {
                const uint8_t v = target.bits[y * target.stride + x];
                row += v == 0 ? '.' : v == 16 ? 'a' : v == 128 ? 'b' : v == 255 ? 'c' : '?';
            }
            got.push_back(row);
        }
        EXPECT_EQ(got, c.expected) << "box at " << c.left << "," << c.top;
        qor::Release(target);
        qor::ClearGlyphCache(text);
    }
}

using GlyphFilmTest = TextFilmTest;

// Hiragana are rasterised once per font; other characters every time.
TEST_F(GlyphFilmTest, HiraganaAreCachedUntilTheFontChanges) {
    const struct {
        std::string unit;
        uint64_t rasterised;
    } steps[] = {
        {kA, 1},     {kA, 0},     {kI, 1}, {kA, 0}, {kSun, 1},
        {kSun, 1},   {"F020", 0}, {kA, 1}, {kA, 0},  // a new height empties the cache
        {"G010", 0}, {kA, 0},                        // an advance does not touch the font
    };
    std::string all;
    for (const auto& s : steps) all += s.unit;
    SetExactText(all);
    for (const auto& s : steps) {
        const uint64_t before = GlyphRasterizationCount();
        qor::StepMarkup(*film);
        EXPECT_EQ(GlyphRasterizationCount() - before, s.rasterised) << "at byte " << film->text.readPos;
    }
    // The cached glyph draws as the first one did.
    EXPECT_GT(CoverageInCell(0, 0), 0);
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 24; ++x) ASSERT_EQ(AlphaAt(x, y), AlphaAt(24 + x, y)) << x << "," << y;
    }
}

TEST_F(GlyphFilmTest, RebuildingTheFontEmptiesTheCache) {
    SetExactText(kA);
    qor::StepMarkup(*film);
    qor::TextState& t = film->text;
    ASSERT_NE(t.glyphCache[0x82A0 - qor::kHiraganaFirst].right, 0);
    ASSERT_NE(t.cachedAscent, 0);
    qor::SetTextAttribute(t, qor::kTextAdvance, 30);
    EXPECT_NE(t.glyphCache[0x82A0 - qor::kHiraganaFirst].right, 0);
    qor::SetTextAttribute(t, qor::kTextFontHeight, 32);
    EXPECT_EQ(t.glyphCache[0x82A0 - qor::kHiraganaFirst].right, 0);
    EXPECT_EQ(t.glyphCache[0x82A0 - qor::kHiraganaFirst].levels, nullptr);
    EXPECT_EQ(t.cachedAscent, 0);
}

TEST_F(GlyphFilmTest, CharactersWithoutPixelsFailToRender) {
    const qor::platform::Handle dc = qor::platform::CreateCompatibleDC();
    const qor::platform::Handle previous = qor::platform::SelectObject(dc, film->text.font);
    for (int32_t code : {0x8140 /* full-width space */, 0x8220 /* no such character */}) {
        PixelBuffer target{};
        qor::Allocate(target, 24, 24, 1);
        qor::Rect box{1, 2, 3, 4};
        EXPECT_EQ(qor::RenderGlyph(film->text, dc, code, target, box), -1) << std::hex << code;
        for (int32_t i = 0; i < 24 * 24; ++i) ASSERT_EQ(target.bits[i], 0);
        qor::Release(target);
    }
    qor::platform::SelectObject(dc, previous);
    qor::platform::DeleteDC(dc);
}

// The glyph's box replaces the alpha (its empty pixels too) and is filled
// with the colour; the rest stays. The box joins the extent and the parent's
// dirty region.
TEST_F(GlyphFilmTest, DrawGlyphCopiesCoverageAndFillsTheBox) {
    qor::TextState& t = film->text;
    std::memset(film->image.alpha.bits, 0x11, film->image.alpha.stride * film->image.alpha.height);
    qor::RegionClear(parent->dirtyRegion);
    // The glyph alone, to know its box and coverage.
    PixelBuffer cell{};
    qor::Allocate(cell, t.fontHeight, t.fontHeight, 1);
    const qor::platform::Handle dc = qor::platform::CreateCompatibleDC();
    const qor::platform::Handle previous = qor::platform::SelectObject(dc, t.font);
    qor::Rect box{};
    ASSERT_EQ(qor::RenderGlyph(t, dc, 0x93FA, cell, box), 0);
    qor::platform::SelectObject(dc, previous);
    qor::platform::DeleteDC(dc);

    t.penX = 40;
    t.penY = 30;
    t.color = 0x0000FF;
    qor::DrawGlyph(*film, 0x93FA);
    int32_t zeroInBox = 0;
    for (int32_t y = 0; y < t.fontHeight; ++y) {
        for (int32_t x = 0; x < t.fontHeight; ++x) {
            const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            const uint8_t expected = inBox ? cell.bits[y * cell.stride + x] : 0x11;
            ASSERT_EQ(AlphaAt(40 + x, 30 + y), expected) << x << "," << y;
            zeroInBox += inBox && expected == 0;
            if (inBox) {
                ASSERT_EQ(PixelAt(40 + x, 30 + y), 0x0000FFu);
            }
        }
    }
    EXPECT_GT(zeroInBox, 0);
    EXPECT_EQ(PixelAt(40 + box.left - 1, 30 + box.top), 0u);
    const qor::Rect d{40 + box.left, 30 + box.top, 40 + box.right, 30 + box.bottom};
    EXPECT_EQ(t.extent.left, 0);  // the origin is in the extent from the start
    EXPECT_EQ(t.extent.right, d.right);
    EXPECT_EQ(t.extent.bottom, d.bottom);
    ASSERT_EQ(qor::RegionCount(parent->dirtyRegion), 1);
    qor::Rect dirty{};
    qor::RegionGetRect(parent->dirtyRegion, 0, dirty);
    EXPECT_EQ(dirty.left, d.left + 10);
    EXPECT_EQ(dirty.top, d.top + 20);
    EXPECT_EQ(dirty.right, d.right + 10);
    EXPECT_EQ(dirty.bottom, d.bottom + 20);
    qor::Release(cell);
}

// At the edge of the planes the box is clamped before it is recorded; a Film
// without a parent records nothing.
TEST_F(GlyphFilmTest, DrawGlyphClampsAtTheEdgeAndRecordsOnlyWithAParent) {
    qor::TextState& t = film->text;
    t.penX = kWidth - 8;
    t.penY = kHeight - 8;
    qor::DrawGlyph(*film, 0x93FA);
    EXPECT_EQ(t.extent.right, kWidth);
    EXPECT_EQ(t.extent.bottom, kHeight);

    int32_t none = -1;
    ASSERT_EQ(SetFilmProp(filmId, FILMPROP_PARENT, &none), 0);
    ASSERT_EQ(film->parent, nullptr);
    qor::ClearText(t);
    t.penX = 100;
    qor::DrawGlyph(*film, 0x93FA);
    EXPECT_GT(CoverageInCell(100, 0), 0);
    EXPECT_TRUE(qor::RectIsEmpty(t.extent));
}

}  // namespace
}  // namespace qortest
