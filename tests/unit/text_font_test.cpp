// The platform's fonts: cell heights, the 4-bit grey glyph contract, the face
// fallback, the Shift-JIS conversions and use from several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/shift_jis.h"
#include "text/text_state.h"

namespace {

using namespace qor::platform;

// The height keeps its sign on the way through: positive asks for a cell height, negative for a
// character height. A refused height gives kNoHandle, which FontDc accepts.
Handle MakeFont(int32_t height, const char* face = qor::kDefaultFaceName) {
    return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 4, 0, 0, 0x10, face);
}

// A device context with a font selected, released with it.
struct FontDc {
    // The initialisers run in the order the members are declared, so the font is held and the
    // context exists before SelectObject uses both.
    explicit FontDc(Handle f) : font(f), dc(CreateCompatibleDC()), previous(SelectObject(dc, f)) {}
    ~FontDc() {
        // The old object goes back in first, because GDI does not delete a font while a context
        // still has it selected.
        SelectObject(dc, previous);
        DeleteDC(dc);
        if (font != kNoHandle) DeleteObject(font);
    }
    // Keep this order: previous is computed from dc, so dc must be declared before it.
    Handle font, dc, previous;
};

struct Glyph {
    uint32_t size = GDI_ERROR;
    GlyphMetrics metrics{};
    std::vector<uint8_t> levels;
    // Compares size, black box, origin and every level byte, padding included; the cell advances
    // in the metrics are left out.
    bool operator==(const Glyph& o) const {
        return size == o.size && metrics.gmBlackBoxX == o.metrics.gmBlackBoxX &&
               metrics.gmBlackBoxY == o.metrics.gmBlackBoxY &&
               metrics.gmptGlyphOrigin.x == o.metrics.gmptGlyphOrigin.x &&
               metrics.gmptGlyphOrigin.y == o.metrics.gmptGlyphOrigin.y && levels == o.levels;
    }
};

// Size query, then data, as the engine asks.
Glyph Outline(Handle dc, uint32_t code) {
    Glyph g;
    g.size = GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &g.metrics, 0, nullptr, &kIdentityMatrix);
    // GDI_ERROR and 0 both return with levels empty, so callers tell a failure from a glyph
    // without pixels by size alone.
    if (g.size == GDI_ERROR || g.size == 0) return g;
    // 0xEE is 238, far above the top level of 16, so a byte the second call leaves unwritten fails
    // the range and padding checks.
    g.levels.assign(g.size, 0xEE);
    EXPECT_EQ(
        GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &g.metrics, g.size, g.levels.data(), &kIdentityMatrix),
        g.size);
    return g;
}

TEST(Font, PositiveHeightIsTheCellAndGlyphsFitInIt) {
    for (int32_t height : {12, 16, 24, 32, 48, 100}) {
        SCOPED_TRACE(height);
        FontDc f(MakeFont(height));
        ASSERT_NE(f.font, kNoHandle);
        TextMetrics tm{};
        ASSERT_TRUE(GetTextMetricsA(f.dc, &tm));
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
        EXPECT_EQ(tm.tmHeight, height);
        EXPECT_GT(tm.tmAscent, tm.tmDescent);
        uint8_t highest = 0;
        for (uint32_t code : {0x82A0u /* a */, 0x93FAu /* sun */, 0x8250u /* full-width 1 */}) {
            const Glyph g = Outline(f.dc, code);
            ASSERT_NE(g.size, GDI_ERROR);
            // Rows are padded to a multiple of 4 bytes: a box 13 wide gives (13 + 3) & ~3 = 16.
            const uint32_t stride = (g.metrics.gmBlackBoxX + 3) & ~3u;
            EXPECT_EQ(g.size, stride * g.metrics.gmBlackBoxY);
            // The black box lies inside the cell of height x height.
            const int32_t top = tm.tmAscent - g.metrics.gmptGlyphOrigin.y;
            // The origin's y counts upwards from the baseline, so the ascent minus y is the
            // distance down from the cell's top. With an ascent of 20 and y of 18, the box starts
            // at row 2.
            EXPECT_GE(g.metrics.gmptGlyphOrigin.x, 0);
            EXPECT_GE(top, 0);
            EXPECT_LE(g.metrics.gmptGlyphOrigin.x + int32_t(g.metrics.gmBlackBoxX), height);
            EXPECT_LE(top + int32_t(g.metrics.gmBlackBoxY), height);
            // Levels 0..16, nothing in the row padding.
            for (uint32_t r = 0; r < g.metrics.gmBlackBoxY; ++r) {
                for (uint32_t c = 0; c < stride; ++c) {
                    const uint8_t v = g.levels[r * stride + c];
                    if (c >= g.metrics.gmBlackBoxX) {
                        ASSERT_EQ(v, 0);
                    }
                    ASSERT_LE(v, 16);
                    highest = std::max(highest, v);
                }
            }
        }
        // The maximum is taken over the three characters of one height, so a single fully covered
        // pixel in any of them is enough.
        EXPECT_EQ(highest, 16);  // full coverage somewhere
    }
}

TEST(Font, OtherHeights) {
    // Both limits are inclusive and one step beyond either is refused. INT32_MIN has no positive
    // counterpart in 32 bits, so it checks that the range test does not rely on negating the
    // height.
    const struct {
        int32_t height;
        bool made;
        int32_t cellAtLeast;
    } cases[] = {{0, true, 16},
                 {-24, true, 24},
                 {kMaxFontHeight, true, kMaxFontHeight},
                 {kMaxFontHeight + 1, false, 0},
                 {-kMaxFontHeight - 1, false, 0},
                 {INT32_MIN, false, 0}};
    for (const auto& c : cases) {
        FontDc f(MakeFont(c.height));
        EXPECT_EQ(f.font != kNoHandle, c.made) << c.height;
        TextMetrics tm{};
        // After a refused height no font is selected in the context, so asking for its metrics has
        // to fail too.
        EXPECT_EQ(GetTextMetricsA(f.dc, &tm), c.made);
        if (c.made) {
            EXPECT_GE(tm.tmHeight, c.cellAtLeast) << c.height;
        }
    }
}

TEST(Font, RefusalsGiveAnError) {
    FontDc f(MakeFont(24));
    GlyphMetrics gm{};
    uint8_t buffer[4096];
    // Each entry is a fraction followed by a whole part, so {0, 2} is 2.0 and the matrix scales
    // both axes by two.
    const Mat2 doubled{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
    // Each of these four calls spoils one argument of an otherwise valid size query: the format,
    // the matrix twice, then the metrics pointer.
    EXPECT_EQ(GetGlyphOutlineA(f.dc, 0x82A0, 6, &gm, 0, nullptr, &kIdentityMatrix), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(f.dc, 0x82A0, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &doubled), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(f.dc, 0x82A0, GGO_GRAY4_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(f.dc, 0x82A0, GGO_GRAY4_BITMAP, nullptr, 0, nullptr, &kIdentityMatrix),
              GDI_ERROR);
    const uint32_t size = GetGlyphOutlineA(f.dc, 0x82A0, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &kIdentityMatrix);
    // Above 4, size - 1 stays nonzero, so the next call is a real data request with a buffer one
    // byte short and not another size query.
    ASSERT_GT(size, 4u);
    EXPECT_EQ(GetGlyphOutlineA(f.dc, 0x82A0, GGO_GRAY4_BITMAP, &gm, size - 1, buffer, &kIdentityMatrix),
              GDI_ERROR);
    // In turn: an unassigned pair, a lead byte without its trail byte, a value wider than two
    // bytes, and an invalid pair.
    for (uint32_t code : {0x8220u, 0x82u, 0x10000u, 0xFFFFu}) {  // no such character
        EXPECT_EQ(GetGlyphOutlineA(f.dc, code, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &kIdentityMatrix),
                  GDI_ERROR)
            << std::hex << code;
    }
    // The full-width space has a glyph without pixels.
    EXPECT_EQ(GetGlyphOutlineA(f.dc, 0x8140, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &kIdentityMatrix), 0u);
    // A context without a font, and no context.
    const Handle bare = CreateCompatibleDC();
    EXPECT_EQ(GetGlyphOutlineA(bare, 0x82A0, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &kIdentityMatrix), GDI_ERROR);
    TextMetrics tm{};
    EXPECT_FALSE(GetTextMetricsA(bare, &tm));
    EXPECT_FALSE(GetTextMetricsA(kNoHandle, &tm));
    DeleteDC(bare);
}

// Faces that are missing or have no Japanese fall back to IPAGothic.
TEST(Font, MissingFacesFallBackToTheJapaneseGothic) {
    FontDc reference(MakeFont(24, "IPAGothic"));
    const Glyph expected = Outline(reference.dc, 0x82A0);
    ASSERT_NE(expected.size, GDI_ERROR);
    // The list also covers an empty name, a lone lead byte and a null pointer; each must still
    // give a usable font.
    for (const char* face : std::vector<const char*>{qor::kDefaultFaceName, "No Such Face", "", "DejaVu Sans",
                                                     "\x82", nullptr}) {
        FontDc f(MakeFont(24, face));
        ASSERT_NE(f.font, kNoHandle) << (face ? face : "(null)");
        EXPECT_TRUE(Outline(f.dc, 0x82A0) == expected) << (face ? face : "(null)");
    }
}

TEST(ShiftJis, Conversions) {
    // A result of 0 means no such character. Single-byte ASCII maps to itself, while 0x815F
    // becomes the full-width backslash and not 0x5C.
    const std::pair<uint32_t, uint32_t> codes[] = {{0x82A0, 0x3042}, {0x93FA, 0x65E5}, {0x8140, 0x3000},
                                                   {0x815F, 0xFF3C}, {0x0041, 0x0041}, {0x8220, 0},
                                                   {0x0082, 0},      {0x12345, 0}};
    for (auto [code, unicode] : codes) EXPECT_EQ(ShiftJisToUnicode(code), unicode) << std::hex << code;
    EXPECT_EQ(ShiftJisToUtf8(qor::kDefaultFaceName),
              "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF");
    EXPECT_EQ(ShiftJisToUtf8("abc"), "abc");
    // A string cut off inside a character converts to nothing at all; the valid "a" before it is
    // not kept.
    EXPECT_EQ(ShiftJisToUtf8("a\x82"), "");
    EXPECT_EQ(ShiftJisToUtf8(nullptr), "");
}

// Fonts made, used and dropped on several threads at once give the same
// glyphs as on one (and race nothing under the thread sanitizer).
TEST(Font, ThreadsShareTheFaces) {
    const int32_t heights[] = {16, 24, 32, 40};
    std::vector<Glyph> expected;
    // The reference glyphs are finished before any thread starts and are only read afterwards, so
    // they need no lock.
    for (int32_t h : heights) {
        FontDc f(MakeFont(h));
        expected.push_back(Outline(f.dc, 0x82A2));
    }
    // Each thread writes only its own element. A vector<bool> would pack these into shared bytes
    // and race.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                // The offset by t puts the threads on different heights at the same step: thread 2
                // at i = 3 takes 5 % 4 = 1, height 24. Over 40 rounds each thread uses every
                // height ten times.
                const size_t k = static_cast<size_t>(t + i) % 4;
                FontDc f(MakeFont(heights[k]));
                mismatches[t] += !(Outline(f.dc, 0x82A2) == expected[k]);
            }
        });
    }
    // The counts may be read only once every thread has been joined.
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
