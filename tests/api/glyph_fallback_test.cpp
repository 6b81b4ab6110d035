// The glyph fallback as a host switches it: off at start, where a character
// the face lacks is skipped; on, where it is drawn from another face; and
// nothing else drawn differs between the two.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qortest {
namespace {

const std::string kSum = "\x87\x94";                                       // U+2211, which IPAGothic lacks
const std::string kGreeting = "\x82\xb1\x82\xf1\x93\xfa\x81\x40\x82\xcd";  // こん日　は

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 32;

class GlyphFallbackTest : public EngineTest {
  protected:
    // The alpha plane of a fresh text Film after drawing `text`.
    std::vector<uint8_t> Drawn(const std::string& text) {
        const int32_t film = AddFilm(FILMTYPE_WORD_TEXT);
        EXPECT_GE(film, 0);
        SetPair(film, FILMPROP_SIZE, kWidth, kHeight);
        SetPair(film, FILMPROP_IMAGE_SIZE, kWidth, kHeight);
        EXPECT_EQ(SetFilmProp(film, FILMPROP_TEXT, text.c_str()), 0);
        EXPECT_EQ(SetInt(film, FILMPROP_TEXT_COUNT, 1000), 0);
        const PixelBuffer* alpha = Plane(film, FILMPROP_ALPHA);
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < kHeight; ++y)
            out.insert(out.end(), alpha->bits + y * alpha->stride, alpha->bits + y * alpha->stride + kWidth);
        RemoveFilm(film);
        return out;
    }
    static int32_t Fallback() {
        int32_t value = -1;
        EXPECT_EQ(GetQORProp(QORPROP_GLYPH_FALLBACK, &value), 0);
        return value;
    }
    static void SetFallback(int32_t value) { ASSERT_EQ(SetQORProp(QORPROP_GLYPH_FALLBACK, &value), 0); }
    static int32_t Covered(const std::vector<uint8_t>& alpha) {
        int32_t n = 0;
        for (uint8_t a : alpha) n += a != 0;
        return n;
    }
};

TEST_F(GlyphFallbackTest, AMissingCharacterIsSkippedUntilTheFallbackIsOn) {
    EXPECT_EQ(Fallback(), 0);
    EXPECT_EQ(Covered(Drawn(kSum)), 0);
    SetFallback(1);
    EXPECT_EQ(Fallback(), 1);
    EXPECT_GT(Covered(Drawn(kSum)), 20);
    SetFallback(0);
    EXPECT_EQ(Covered(Drawn(kSum)), 0);
}

TEST_F(GlyphFallbackTest, CharactersTheFaceHasDrawTheSameEitherWay) {
    const std::vector<uint8_t> off = Drawn(kGreeting);
    SetFallback(7);
    EXPECT_EQ(Fallback(), 1);
    EXPECT_EQ(Drawn(kGreeting), off);
}

TEST_F(GlyphFallbackTest, ARestartSwitchesItOff) {
    SetFallback(1);
    TerminateQOR();
    ASSERT_EQ(InitializeQOR(), 0);
    EXPECT_EQ(Fallback(), 0);
    EXPECT_EQ(Covered(Drawn(kSum)), 0);
}

}  // namespace
}  // namespace qortest
