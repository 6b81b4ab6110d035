// A machine without any Japanese face: text Films still count, advance and
// compose, and draw nothing for the characters they have no glyph for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qortest {
namespace {

// こんにちは, a line feed, さようなら.
const char kText[] =
    "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\n"
    "\x82\xb3\x82\xe6\x82\xa4\x82\xc8\x82\xe7";

class NoJapaneseFaceTest : public EngineTest {
  protected:
    // Before the first font is made: a font configuration that knows only
    // the Latin faces (or none, where they are not installed either).
    static void SetUpTestSuite() {
        char dir[] = "/tmp/qor-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        const std::string config = std::string(dir) + "/fonts.conf";
        std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig>"
                              << "<dir>/usr/share/fonts/truetype/dejavu</dir>"
                              << "<cachedir>" << dir << "</cachedir></fontconfig>\n";
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
    }
};

TEST_F(NoJapaneseFaceTest, TextRunsAndDrawsNothing) {
    const Display display = MakeDisplay(160, 56);
    const int32_t text = AddFilm(FILMTYPE_WORD_TEXT);
    SetPair(text, FILMPROP_SIZE, 160, 56);
    SetPair(text, FILMPROP_IMAGE_SIZE, 160, 56);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_PARENT, &display.film), 0);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, kText), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 10);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 10), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 10);
    int32_t pen[2] = {0, 0};
    ASSERT_EQ(GetFilmProp(text, FILMPROP_TEXT_POS, pen), 0);
    EXPECT_EQ(pen[0], 5 * 24);
    EXPECT_EQ(pen[1], 24);

    intptr_t address = 0;
    ASSERT_EQ(GetFilmProp(text, FILMPROP_ALPHA, &address), 0);
    const PixelBuffer* alpha = reinterpret_cast<const PixelBuffer*>(address);
    int32_t covered = 0;
    for (int32_t y = 0; y < alpha->height; ++y)
        for (int32_t x = 0; x < alpha->width; ++x) covered += alpha->bits[y * alpha->stride + x] != 0;
    EXPECT_EQ(covered, 0);

    int32_t on = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    RunFrames(2);
    EXPECT_EQ(PixelAt(display.dc, 30, 10), (Bgr{0, 0, 0}));
}

}  // namespace
}  // namespace qortest
