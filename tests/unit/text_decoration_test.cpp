// Outlined characters inside the text state: how their layers stack in one
// pixel, and that the hiragana's outlines are cached like their glyphs.
#include "text/text_decoration.h"

#include <cstdint>

#include "qor/ext.h"
#include "text/glyph.h"
#include "text/glyph_layers.h"
#include "text_film_fixture.h"

namespace qortest {
namespace {

using qor::GlyphLayer;

TEST(GlyphLayers, StackTopmostFirst) {
    struct Case {
        GlyphLayer layers[4];  // glyph, planes, outline, shadow
        uint32_t alpha;
        uint32_t color;
    };
    const Case cases[] = {
        {{{0, 0xFFFFFF}, {0, 0}, {173, 0x123456}, {0, 0}}, 173, 0x123456},    // one layer: exact
        {{{0, 0xFFFFFF}, {0, 0}, {0, 0}, {9, 0x010203}}, 9, 0x010203},        // the shadow alone
        {{{128, 0xFFFFFF}, {0, 0}, {255, 0x000000}, {0, 0}}, 255, 0x808080},  // half white over black
        {{{0, 0}, {255, 0x0000FF}, {255, 0x00FF00}, {255, 0xFF0000}}, 255, 0x0000FF},  // planes cover
        {{{0, 0}, {0, 0}, {128, 0x0000FF}, {128, 0xFF0000}}, 192, 0x5500AA},           // over: 128 + 64
    };
    for (const Case& c : cases) {
        uint32_t color = 0xDEAD;
        EXPECT_EQ(qor::StackGlyphLayers(c.layers, &color), c.alpha);
        EXPECT_EQ(color, c.color) << std::hex << c.color;
    }
    const GlyphLayer none[4] = {};
    uint32_t untouched = 0xDEAD;
    EXPECT_EQ(qor::StackGlyphLayers(none, &untouched), 0u);
    EXPECT_EQ(untouched, 0xDEADu);
}

class TextDecorationTest : public TextFilmTest {
  protected:
    // Glyphs asked of the platform to draw `text` at the origin.
    uint64_t Rasterisations(const std::string& text) {
        const uint64_t before = qor::GlyphRasterizationCount();
        SetExactText(text);
        EXPECT_TRUE(RunToEnd());
        return qor::GlyphRasterizationCount() - before;
    }
};

TEST_F(TextDecorationTest, HiraganaOutlinesAreCachedUntilTheWidthOrFontChanges) {
    int32_t width = 2;
    ASSERT_EQ(SetFilmProp(filmId, FILMPROP_TEXT_OUTLINE_WIDTH, &width), 0);
    EXPECT_EQ(Rasterisations(kA), 2u);  // the glyph and its outline
    EXPECT_EQ(Rasterisations(kA), 0u);
    EXPECT_EQ(Rasterisations(kSun), 2u);
    EXPECT_EQ(Rasterisations(kSun), 2u);  // kanji are not cached, plain or outlined
    width = 3;
    ASSERT_EQ(SetFilmProp(filmId, FILMPROP_TEXT_OUTLINE_WIDTH, &width), 0);
    EXPECT_EQ(Rasterisations(kA), 1u);  // the plain glyph stays cached
    int32_t height = 32;
    ASSERT_EQ(SetFilmProp(filmId, FILMPROP_TEXT_HEIGHT, &height), 0);
    EXPECT_EQ(Rasterisations(kA), 2u);
}

}  // namespace
}  // namespace qortest
