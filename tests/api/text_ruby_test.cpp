// Ruby over a run of base characters: drawn above them, centred, typed with
// them, without moving the pen or counting as display units.
#include <string>

#include "engine_fixture.h"
#include "markup_text.h"
#include "qor/ext.h"

namespace qortest {
namespace {

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 96;
constexpr int32_t kBaseTop = 24;  // the base line's cell top, J0018
constexpr int32_t kRubyTop = kBaseTop - 12;

// 漢字 with かんじ above, then あ: three units on a line at y 24.
const char* const kGroup = "{J0018}{U}漢字{V}かんじ{W}あ";

class TextRubyTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        text = AddFilm(FILMTYPE_WORD_TEXT);
        ASSERT_GE(text, 0);
        SetPair(text, FILMPROP_SIZE, kWidth, kHeight);
        SetPair(text, FILMPROP_IMAGE_SIZE, kWidth, kHeight);
        ASSERT_EQ(SetInt(text, FILMPROP_TEXT_RUBY, 1), 0);
    }
    // Covered pixels in columns [left, right) of rows [top, bottom).
    int32_t Covered(int32_t left, int32_t right, int32_t top, int32_t bottom) {
        const PixelBuffer& a = *Plane(text, FILMPROP_ALPHA);
        int32_t n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) n += a.bits[y * a.stride + x] != 0;
        return n;
    }
    int32_t InRubyBand(int32_t left, int32_t right) { return Covered(left, right, kRubyTop, kBaseTop); }
    int32_t text = -1;
};

TEST_F(TextRubyTest, RubyIsCentredAboveItsBaseAndLeavesThePen) {
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, Markup(kGroup).c_str()), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 3);
    SetInt(text, FILMPROP_TEXT_COUNT, 3);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_X), 72);
    // Three ruby cells of 12 centred over a base of 48: from x 6 to 42.
    for (int32_t x = 6; x < 42; x += 12) EXPECT_GT(InRubyBand(x, x + 12), 10) << x;
    EXPECT_EQ(InRubyBand(0, 6), 0);
    EXPECT_EQ(InRubyBand(42, kWidth), 0);
    EXPECT_EQ(Covered(0, kWidth, 0, kRubyTop), 0);
    EXPECT_GT(Covered(48, 72, kBaseTop, kBaseTop + 24), 20);  // あ, on the base line
}

TEST_F(TextRubyTest, RubyTypesInProportionWithItsBase) {
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, Markup(kGroup).c_str()), 0);
    SetInt(text, FILMPROP_TEXT_COUNT, 1);
    // One base character of two brings two ruby characters of three.
    EXPECT_GT(InRubyBand(6, 18), 10);
    EXPECT_GT(InRubyBand(18, 30), 10);
    EXPECT_EQ(InRubyBand(30, 42), 0);
    SetInt(text, FILMPROP_TEXT_COUNT, 2);
    EXPECT_GT(InRubyBand(30, 42), 10);
}

TEST_F(TextRubyTest, RewritingTheSwitchUnchangedKeepsTheGroupInProgress) {
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, Markup(kGroup).c_str()), 0);
    SetInt(text, FILMPROP_TEXT_COUNT, 1);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_RUBY, 1), 0);  // the codes stay as they are read
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 3);
    SetInt(text, FILMPROP_TEXT_COUNT, 3);
    EXPECT_GT(InRubyBand(30, 42), 10);  // the group's last ruby character still comes
}

TEST_F(TextRubyTest, RubyTakesItsOwnSizeAndColour) {
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_RUBY_HEIGHT, 8), 0);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_RUBY_ADVANCE, 8), 0);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_RUBY_COLOR, 0x0000FF), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_RUBY_COLOR), 0x0000FF);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, Markup(kGroup).c_str()), 0);
    SetInt(text, FILMPROP_TEXT_COUNT, 3);
    // Three cells of 8 over 48: from x 12 to 36, in rows 16 to 24.
    EXPECT_GT(Covered(12, 36, kBaseTop - 8, kBaseTop), 20);
    EXPECT_EQ(Covered(0, kWidth, 0, kBaseTop - 8), 0);
    EXPECT_EQ(InRubyBand(0, 12) + InRubyBand(36, kWidth), 0);
    const PixelBuffer& p = *Plane(text, FILMPROP_PIXELS);
    const PixelBuffer& a = *Plane(text, FILMPROP_ALPHA);
    int32_t red = 0, covered = 0;
    for (int32_t y = kBaseTop - 8; y < kBaseTop; ++y) {
        for (int32_t x = 12; x < 36; ++x) {
            if (a.bits[y * a.stride + x] == 0) continue;
            const uint8_t* px = p.bits + y * p.stride + x * 3;
            ++covered;
            red += px[0] == 0 && px[1] == 0 && px[2] == 255;
        }
    }
    EXPECT_EQ(red, covered);
}

TEST_F(TextRubyTest, RubyWearsTheTextsOutline) {
    const int32_t width = 1, edge = 0x00FF00;
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT_OUTLINE_WIDTH, &width), 0);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT_OUTLINE_COLOR, &edge), 0);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, Markup(kGroup).c_str()), 0);
    SetInt(text, FILMPROP_TEXT_COUNT, 3);
    const PixelBuffer& p = *Plane(text, FILMPROP_PIXELS);
    const PixelBuffer& a = *Plane(text, FILMPROP_ALPHA);
    int32_t green = 0;
    for (int32_t y = kRubyTop - 1; y < kBaseTop; ++y) {
        for (int32_t x = 5; x < 43; ++x) {
            const uint8_t* px = p.bits + y * p.stride + x * 3;
            green += a.bits[y * a.stride + x] != 0 && px[0] == 0 && px[1] == 255 && px[2] == 0;
        }
    }
    EXPECT_GT(green, 20);
}

TEST_F(TextRubyTest, WrappingKeepsAGroupOnOneLine) {
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_WRAP, QORWRAP_ON), 0);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_WRAP_WIDTH, 96), 0);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, Markup("{H024}あいう{U}漢字{V}かんじ{W}").c_str()), 0);
    SetInt(text, FILMPROP_TEXT_COUNT, 4);
    // 漢 would fit at x 72, 字 would not: the group starts the next line,
    // 36 down, and its ruby goes along into the 12 rows above it.
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_X), 24);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_Y), 36);
    SetInt(text, FILMPROP_TEXT_COUNT, 5);
    EXPECT_GT(Covered(6, 42, 24, 36), 30);
    EXPECT_EQ(Covered(42, kWidth, 24, 36), 0);
}

TEST_F(TextRubyTest, SwitchingTheCodesCountsTheTextAnew) {
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_RUBY, 0), 0);
    const std::string markup = Markup(kGroup);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, markup.c_str()), 0);
    // Without the codes U, V and W begin two-byte characters, as they always did.
    const int32_t plain = GetInt(text, FILMPROP_TEXT_TOTAL);
    EXPECT_NE(plain, 3);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_RUBY, 1), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_RUBY), 1);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 3);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_RUBY, 0), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), plain);
}

}  // namespace
}  // namespace qortest
