// Text Films as a host drives them: counting the markup, advancing it into
// the planes, composing it on a display, and the markup's notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qortest {
namespace {

// C0032, こんにちは, O, a line feed, DFF0000, さようなら.
const std::string kGreeting =
    "C0032"
    "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd"
    "O\n"
    "DFF0000"
    "\x82\xb3\x82\xe6\x82\xa4\x82\xc8\x82\xe7";
const std::string kA = "\x82\xa0", kI = "\x82\xa2", kU = "\x82\xa4";

// 160 by 56 pixels hold six whole 24-pixel cells across (144) and two down (48), so a line of five
// characters leaves column 5 free to show any overdraw.
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 56;
constexpr int32_t kCell = 24;

class TextFilmTest : public EngineTest {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test runs with text still at -1.
    void SetUp() override {
        EngineTest::SetUp();
        text = AddFilm(FILMTYPE_WORD_TEXT);
        ASSERT_GE(text, 0);
        SetPair(text, FILMPROP_SIZE, kWidth, kHeight);
        SetPair(text, FILMPROP_IMAGE_SIZE, kWidth, kHeight);
    }
    // The property hands back the plane's address as an integer. The check is EXPECT_EQ because
    // gtest's ASSERT macros compile only in functions returning void.
    const PixelBuffer* Plane(int32_t prop) {
        intptr_t address = 0;
        EXPECT_EQ(GetFilmProp(text, prop, &address), 0);
        return reinterpret_cast<const PixelBuffer*>(address);
    }
    // Pixels in the cell (column, row) with some coverage, and with the colour.
    int32_t Covered(int32_t column, int32_t row) {
        // Alpha holds one byte per pixel, and any nonzero value counts, faint edges included. Rows
        // are stepped by stride, not width. Callers must keep the cell inside the plane: column 6
        // would end at x 168, past the width of 160.
        const PixelBuffer* a = Plane(FILMPROP_ALPHA);
        int32_t n = 0;
        for (int32_t y = row * kCell; y < (row + 1) * kCell; ++y)
            for (int32_t x = column * kCell; x < (column + 1) * kCell; ++x)
                n += a->bits[y * a->stride + x] != 0;
        return n;
    }
    // Pixels are three bytes, blue first, and must match exactly. Coverage is not consulted, so
    // tests weigh this count against Covered.
    int32_t Coloured(int32_t column, int32_t row, Bgr colour) {
        const PixelBuffer* p = Plane(FILMPROP_PIXELS);
        int32_t n = 0;
        for (int32_t y = row * kCell; y < (row + 1) * kCell; ++y) {
            for (int32_t x = column * kCell; x < (column + 1) * kCell; ++x) {
                const uint8_t* px = p->bits + y * p->stride + x * 3;
                n += Bgr{px[0], px[1], px[2]} == colour;
            }
        }
        return n;
    }
    int32_t text = -1;
};

const Bgr kWhite{255, 255, 255}, kRed{0, 0, 255};

TEST_F(TextFilmTest, TheGreetingIsTenUnitsDrawnAtThePen) {
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 0);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, kGreeting.c_str()), 0);
    // Five characters on each side of the line feed make ten; the C, O and D codes and the line
    // feed itself add nothing.
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 10);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 0);

    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 5), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 5);
    // The pen rests at 120, just past the fifth character: the line feed that follows has not been
    // carried out yet, or X would be back at 0.
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_X), 5 * kCell);
    for (int32_t c = 0; c < 5; ++c) {
        EXPECT_GT(Covered(c, 0), 20) << c;
        EXPECT_GT(Coloured(c, 0, kWhite), Covered(c, 0) / 2) << c;
    }
    // Nothing may be drawn ahead of the count, neither to the right nor on the second line.
    EXPECT_EQ(Covered(5, 0), 0);
    EXPECT_EQ(Covered(0, 1), 0);

    // The count is an absolute position in the text, not a step: 10 draws the five characters
    // still to come.
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 10), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 10);
    // The markup spells red first (FF0000), while the property keeps red in its low byte, hence
    // 0x0000FF.
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COLOR), 0x0000FF);
    // The digits after C are read as hexadecimal, so 0032 is 50, not 32.
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_WAIT), 0x32);
    for (int32_t c = 0; c < 5; ++c) {
        EXPECT_GT(Covered(c, 1), 20) << c;
        EXPECT_GT(Coloured(c, 1, kRed), Covered(c, 1) / 2) << c;
        EXPECT_EQ(Coloured(c, 1, kWhite), 0) << c;
    }
}

TEST_F(TextFilmTest, TheDisplayShowsTheCharacters) {
    const Display display = MakeDisplay(kWidth, kHeight);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_PARENT, &display.film), 0);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, kGreeting.c_str()), 0);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 10), 0);
    int32_t on = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    RunFrames(2);

    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t column = 0; column < 6; ++column) {
            int32_t lit = 0, grey = 0, red = 0;
            for (int32_t y = row * kCell; y < (row + 1) * kCell; ++y) {
                for (int32_t x = column * kCell; x < (column + 1) * kCell; ++x) {
                    const Bgr p = PixelAt(display.dc, x, y);
                    if (p == Bgr{0, 0, 0}) continue;
                    ++lit;
                    // Over black, a partly covered edge darkens but keeps its hue: white at half
                    // coverage gives about (128, 128, 128), red about (0, 0, 128). So every lit
                    // pixel, edges included, can be held to its row's colour.
                    grey += p.b == p.g && p.g == p.r;
                    red += p.b == 0 && p.g == 0 && p.r > 0;
                }
            }
            SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row));
            if (column == 5) {
                EXPECT_EQ(lit, 0);
            } else {
                EXPECT_GT(lit, 20);
                EXPECT_EQ(row == 0 ? grey : red, lit);
            }
        }
    }
}

TEST_F(TextFilmTest, WaitMarksArePassedOverAndCountsClampToTheText) {
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, (kA + kI + "O" + kU).c_str()), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 3);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 3), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 3);
    EXPECT_GT(Covered(2, 0), 0);
    // Setting text while some is present appends: 3 units plus 2 make the 5 that the count of 1000
    // is clamped to.
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, (kA + kI).c_str()), 0);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 1000), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 5);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 5);
}

TEST_F(TextFilmTest, ClearingTheTextKeepsThePixels) {
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, (kA + kI).c_str()), 0);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 2), 0);
    // A null text resets total, count and pen, but leaves the planes alone.
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, nullptr), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_X), 0);
    EXPECT_GT(Covered(1, 0), 0);
    // The next text is drawn from the origin again.
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, ("N" + kU).c_str()), 0);
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 2), 0);
    // The new text has one character, so cell 1, which held the old second one, shows whether the
    // page was wiped.
    EXPECT_GT(Covered(0, 0), 0);
    EXPECT_EQ(Covered(1, 0), 0);  // the new page cleared it
}

TEST_F(TextFilmTest, MarkupNotificationsReachTheHost) {
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, ("P0000002A" + kA + "TFFFFFFFF" + kI).c_str()), 0);
    // Drains whatever the setup queued, so that the size check below sees only what the advance
    // posts.
    TakeMessages();
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 2), 0);
    const std::vector<QorMessage> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, kNotifyMessage);
    // The high word carries 4 for the P code and 16 for the T code, the low word the Film's
    // number. The eight hex digits become lParam: 2A is 42, and FFFFFFFF reads as a signed -1.
    EXPECT_EQ(messages[0].wParam, 4u * 0x10000 + static_cast<uint32_t>(text));
    EXPECT_EQ(messages[0].lParam, 42);
    EXPECT_EQ(messages[1].wParam, 16u * 0x10000 + static_cast<uint32_t>(text));
    EXPECT_EQ(messages[1].lParam, -1);
}

// The default style reaches a Film only through the reset code, which also
// empties the text.
// Glyphs are rasterised in a cell of at most 1024 pixels, so that a huge
// height costs no more per character than that: above it, a character is
// drawn as at 1024.
TEST_F(TextFilmTest, HugeCellsDrawAsTheLargestRasterisedCell) {
    constexpr int32_t kSide = 1100;
    std::vector<uint8_t> largest;
    // In hex these heights are 1024, 1025, 2000 and 4095. The one at the limit must come first,
    // since it becomes the reference for the others.
    for (const char* height : {"F400", "F401", "F7D0", "FFFF"}) {
        SCOPED_TRACE(height);
        const int32_t film = AddFilm(FILMTYPE_WORD_TEXT);
        SetPair(film, FILMPROP_SIZE, kSide, kSide);
        SetPair(film, FILMPROP_IMAGE_SIZE, kSide, kSide);
        ASSERT_EQ(SetFilmProp(film, FILMPROP_TEXT, (height + std::string("\x93\xfa")).c_str()), 0);
        SetInt(film, FILMPROP_TEXT_COUNT, 1);
        intptr_t address = 0;
        ASSERT_EQ(GetFilmProp(film, FILMPROP_ALPHA, &address), 0);
        const PixelBuffer* alpha = reinterpret_cast<const PixelBuffer*>(address);
        ASSERT_NE(alpha->bits, nullptr);
        // Copied out because the Film is removed at the end of each round, while the reference
        // must last through the loop.
        const std::vector<uint8_t> drawn(alpha->bits, alpha->bits + alpha->stride * alpha->height);
        if (largest.empty()) {
            largest = drawn;
            // Guards the comparison: without solid pixels in the reference, four blank planes
            // would match too.
            EXPECT_GT(std::count(drawn.begin(), drawn.end(), 255), 1000);
        } else {
            EXPECT_TRUE(drawn == largest);
        }
        ASSERT_EQ(RemoveFilm(film), 0);
    }
}

TEST_F(TextFilmTest, TheDefaultStyleArrivesWithTheResetCode) {
    int32_t blue = 0xFF0000, height = 32;
    ASSERT_EQ(SetQORProp(QORPROP_TEXT_COLOR, &blue), 0);
    ASSERT_EQ(SetQORProp(QORPROP_TEXT_HEIGHT, &height), 0);
    // Changing the defaults leaves an existing Film as it was, still white.
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COLOR), 0xFFFFFF);
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, (kA + "A" + kI).c_str()), 0);
    ASSERT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 2);
    // The advance meets the A after the first character, which loads the defaults and drops the
    // text, so asking for 2 leaves both total and count at 0.
    ASSERT_EQ(SetInt(text, FILMPROP_TEXT_COUNT, 2), 0);  // ends with the emptied text
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COLOR), 0xFF0000);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_HEIGHT), 32);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 0);
    // The defaults outlive the engine; put them back for the next test.
    int32_t white = 0xFFFFFF, normal = 24;
    // The other tests count on white text and 24-pixel cells.
    SetQORProp(QORPROP_TEXT_COLOR, &white);
    SetQORProp(QORPROP_TEXT_HEIGHT, &normal);
}

}  // namespace
}  // namespace qortest
