// The markup interpreter, one unit per step: every code of the grammar, text
// cut short anywhere, and text appended in pieces that split a unit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "render/pixel_buffer.h"
#include "text_film_fixture.h"

namespace qortest {
namespace {

using Values = std::vector<int64_t>;
using qor::TextState;

constexpr uint32_t kPreColour = 0x123456;
constexpr uint8_t kPrePlane = 0x11;  // every plane byte before the step
constexpr uint8_t kPictureAlpha = 0xC8;
constexpr uint32_t kPictureColour = 0x00FF8040;  // COLORREF: red 0x40, green 0x80, blue 0xFF

Values Pen(const Film& f) { return {f.text.penX, f.text.penY}; }
Values Style(const Film& f) {
    const TextState& t = f.text;
    return {t.color, t.fontHeight, t.advance, t.lineAdvance, t.charWait};
}
Values Face(const Film& f) { return Values(f.text.faceName, f.text.faceName + std::strlen(f.text.faceName)); }

// Alpha 255 and the text colour somewhere in the cell at the old pen (7, 5).
Values GlyphAtPen(const Film& f) {
    int64_t opaque = 0, coloured = 0;
    for (int32_t y = 5; y < 29; ++y) {
        for (int32_t x = 7; x < 31; ++x) {
            const uint8_t a = f.image.alpha.bits[y * f.image.alpha.stride + x];
            const uint8_t* p = f.image.pixels.bits + y * f.image.pixels.stride + x * 3;
            opaque += a == 255;
            coloured += static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]) == kPreColour;  // COLORREF
        }
    }
    return {f.text.penX, opaque > 0, coloured > 0};
}

Values PlanesAt(const Film& f, int32_t x, int32_t y) {
    const uint8_t* p = f.image.pixels.bits + y * f.image.pixels.stride + x * 3;
    return {f.image.alpha.bits[y * f.image.alpha.stride + x], p[0], p[1], p[2]};
}

struct GrammarCase {
    const char* name;
    std::string unit;
    int32_t result;
    bool displayUnit;
    int32_t event;  // notification code posted, 0 for none
    int32_t eventValue;
    Values (*read)(const Film&);
    Values expected;
};

// Before every step: pen (7, 5), colour kPreColour, charWait 9, the rest at
// construction values (height, advance and line advance 24), planes kPrePlane.
const GrammarCase kGrammar[] = {
    {"LineFeed", "\n", 0, false, 0, 0, Pen, {0, 29}},
    {"Reset",
     "A",
     0,
     false,
     0,
     0,
     [](const Film& f) -> Values {
         return {f.text.color, f.text.charWait, f.text.length, f.text.readPos};
     },
     {0xFFFFFF, 0, 0, 0}},
    {"Pause", "B000001F4", 500, false, 0, 0, Pen, {7, 5}},
    {"PauseZero", "B00000000", 0, false, 0, 0, Pen, {7, 5}},
    {"PauseAllOnes", "BFFFFFFFF", -1, false, 0, 0, Pen, {7, 5}},
    {"CharWait", "C0032", 0, false, 0, 0, Style, {kPreColour, 24, 24, 24, 50}},
    {"ColourBlue", "D0000FF", 0, false, 0, 0, Style, {0xFF0000, 24, 24, 24, 9}},
    {"ColourMixed", "DFF8001", 0, false, 0, 0, Style, {0x0180FF, 24, 24, 24, 9}},
    {"Face", "E05Abcde", 0, false, 0, 0, Face, {'A', 'b', 'c', 'd', 'e'}},
    {"FaceEmpty", "E00", 0, false, 0, 0, Face, {}},
    {"FontHeight", "F020", 0, false, 0, 0, Style, {kPreColour, 32, 24, 24, 9}},
    {"Advance", "G030", 0, false, 0, 0, Style, {kPreColour, 24, 48, 24, 9}},
    {"LineAdvance", "H010", 0, false, 0, 0, Style, {kPreColour, 24, 24, 16, 9}},
    {"PenX", "I0100", 0, false, 0, 0, Pen, {256, 5}},
    {"PenY", "J0040", 0, false, 0, 0, Pen, {7, 64}},
    {"MoveX", "K0010", 0, false, 0, 0, Pen, {23, 5}},
    {"MoveXUnsigned", "KFFF0", 0, false, 0, 0, Pen, {7 + 65520, 5}},
    {"MoveY", "L0003", 0, false, 0, 0, Pen, {7, 8}},
    // 12 x 12 of the picture Film from (4, 4) lands at the pen.
    {"Picture",
     "M004004010010",
     9,
     true,
     0,
     0,
     [](const Film& f) -> Values {
         Values v = Pen(f);
         for (int64_t x : PlanesAt(f, 7, 5)) v.push_back(x);
         for (int64_t x : PlanesAt(f, 18, 16)) v.push_back(x);
         for (int64_t x : PlanesAt(f, 19, 17)) v.push_back(x);
         return v;
     },
     {19, 5, kPictureAlpha, 0xFF, 0x80, 0x40, kPictureAlpha, 0xFF, 0x80, 0x40, kPrePlane, kPrePlane,
      kPrePlane, kPrePlane}},
    {"NewPage",
     "N",
     0,
     true,
     0,
     0,
     [](const Film& f) -> Values {
         Values v = Pen(f);
         for (int64_t x : PlanesAt(f, 100, 50)) v.push_back(x);
         return v;
     },
     {0, 0, 0, 0, 0, 0}},
    {"WaitMark", "O", -1, false, 0, 0, Pen, {7, 5}},
    {"NotifyP", "P0000002A", 0, false, QOREVENT_MARKUP_P, 42, Pen, {7, 5}},
    {"NotifyQ", "Q00000001", 0, false, QOREVENT_MARKUP_Q, 1, Pen, {7, 5}},
    {"NotifyR", "R7FFFFFFF", 0, false, QOREVENT_MARKUP_R, 0x7FFFFFFF, Pen, {7, 5}},
    {"NotifyS", "S00000000", 0, false, QOREVENT_MARKUP_S, 0, Pen, {7, 5}},
    {"NotifyT", "TFFFFFFFF", 0, false, QOREVENT_MARKUP_T, -1, Pen, {7, 5}},
    {"Character", kA, 9, true, 0, 0, GlyphAtPen, {31, 1, 1}},
    {"Kanji", kSun, 9, true, 0, 0, GlyphAtPen, {31, 1, 1}},
    // Digits and letters other than the codes begin a two-byte character;
    // this one has no glyph, so nothing is drawn, but it still counts.
    {"OtherBytes", "ab", 9, true, 0, 0, GlyphAtPen, {31, 0, 0}},
    {"NoPixels", kSpace, 9, true, 0, 0, GlyphAtPen, {31, 0, 0}},
};

void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }

class MarkupGrammarTest : public TextFilmTest, public ::testing::WithParamInterface<GrammarCase> {
  protected:
    void SetUp() override {
        TextFilmTest::SetUp();
        pictureId = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
        Place(pictureId, 0, 0, 32, 32);
        Film* picture = qor::FindFilm(pictureId);
        ASSERT_NE(picture, nullptr);
        qor::Rect all{0, 0, 32, 32};
        qor::FillRect(picture->image.pixels, all, kPictureColour);
        all = {0, 0, 32, 32};
        qor::FillRectByte(picture->image.alpha, all, kPictureAlpha);
        int32_t id = pictureId;
        ASSERT_EQ(SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &id), 0);
    }
    int32_t pictureId = -1;
};

TEST_P(MarkupGrammarTest, OneStepAppliesTheUnit) {
    const GrammarCase& c = GetParam();
    TextState& t = film->text;
    // A character follows the unit, so that the step does not end the text.
    SetExactText(c.unit + kI);
    t.penX = 7;
    t.penY = 5;
    t.color = kPreColour;
    t.charWait = 9;
    std::memset(film->image.alpha.bits, kPrePlane, film->image.alpha.stride * film->image.alpha.height);
    std::memset(film->image.pixels.bits, kPrePlane, film->image.pixels.stride * film->image.pixels.height);
    EXPECT_EQ(t.totalCount, c.displayUnit + 1);
    TakeMessages();

    EXPECT_EQ(qor::MarkupStep(filmId), c.result);
    EXPECT_EQ(t.readPos, c.unit[0] == 'A' ? 0 : static_cast<int32_t>(c.unit.size()));
    EXPECT_EQ(t.shownCount, c.displayUnit ? 1 : 0);
    EXPECT_EQ(c.read(*film), c.expected);
    const std::vector<QorMessage> messages = TakeMessages();
    if (c.event == 0) {
        EXPECT_TRUE(messages.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, kTextMessage);
        EXPECT_EQ(messages[0].wParam, static_cast<uint32_t>(c.event) << 16 | static_cast<uint32_t>(filmId));
        EXPECT_EQ(messages[0].lParam, c.eventValue);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCode, MarkupGrammarTest, ::testing::ValuesIn(kGrammar),
                         [](const auto& info) { return std::string(info.param.name); });

using MarkupTest = TextFilmTest;

TEST_F(MarkupTest, RefusesMissingAndNonTextFilms) {
    int32_t image = AddFilm(FILMTYPE_WORD_IMAGE);
    EXPECT_EQ(qor::MarkupStep(image), -1);
    EXPECT_EQ(qor::MarkupStep(1000), -1);
    EXPECT_EQ(qor::MarkupStep(-1), -1);
}

TEST_F(MarkupTest, PictureWithoutPictureFilmTakesItsPlaceAndCounts) {
    ASSERT_EQ(qor::Engine().markupImageFilm, -1);
    SetExactText("M000000010010" + kA);
    ASSERT_EQ(film->text.totalCount, 2);
    EXPECT_EQ(qor::StepMarkup(*film), 0);
    EXPECT_EQ(film->text.readPos, 13);
    EXPECT_EQ(film->text.shownCount, 1);
    EXPECT_EQ(film->text.penX, 16);
    EXPECT_EQ(CoverageInCell(0, 0, 16), 0);
}

TEST_F(MarkupTest, FaceNameIsOneUnitAndReadingGoesOnAfterIt) {
    SetExactText(
        "E05"
        "\x82\x6c\x82\x72"
        "Z"
        "I0020");
    qor::StepMarkup(*film);
    EXPECT_EQ(film->text.readPos, 8);
    EXPECT_STREQ(film->text.faceName, "\x82\x6c\x82\x72Z");
    qor::StepMarkup(*film);
    EXPECT_EQ(film->text.penX, 32);
}

TEST_F(MarkupTest, LineFeedReturnsToTheLeftEdgeAfterAPenMove) {
    SetExactText("I0050\n");
    RunToEnd();
    EXPECT_EQ(film->text.penX, 0);
    EXPECT_EQ(film->text.penY, 24);
}

TEST_F(MarkupTest, ExtentCoversWhatWasDrawnAndNotTheNewPage) {
    SetExactText("I0030J0010" + kA + "N");
    ASSERT_TRUE(RunToEnd());
    const qor::Rect e = film->text.extent;
    // From the origin to the glyph's box in the cell at (48, 16).
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.top, 0);
    EXPECT_GT(e.right, 48);
    EXPECT_LE(e.right, 72);
    EXPECT_GT(e.bottom, 16);
    EXPECT_LE(e.bottom, 40);
    EXPECT_EQ(film->text.shownCount, 2);
}

// One text holding every code, cut after every byte: the interpreter reads
// the whole units, consumes a unit cut short without reading past the text,
// and its counts agree with CountDisplayUnits. The buffers end at the
// terminator, so a read beyond it is a read beyond the allocation.
TEST_F(MarkupTest, TextCutShortAnywhereIsReadSafely) {
    const std::vector<std::string> units = {"\n",
                                            "B000001F4",
                                            "C0032",
                                            "D0000FF",
                                            "E05"
                                            "Abcde",
                                            kA,
                                            "F020",
                                            "G018",
                                            "H018",
                                            "I0010",
                                            "J0010",
                                            "K0010",
                                            "L0010",
                                            "M000000008008",
                                            kSun,
                                            "N",
                                            "O",
                                            "P00000001",
                                            "Q00000002",
                                            "R00000003",
                                            "S00000004",
                                            "T00000005",
                                            "ab",
                                            "A",
                                            kI};
    std::string full;
    for (const std::string& u : units) full += u;

    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        const std::string prefix = full.substr(0, cut);
        // The count alone, on a piece of exactly its size.
        char* piece = static_cast<char*>(std::malloc(cut + 1));
        std::memcpy(piece, prefix.c_str(), cut + 1);
        const int32_t counted = qor::CountDisplayUnits(piece);
        std::free(piece);

        qor::ResetTextStyle(film->text);
        SetExactText(prefix);
        int32_t shown = 0;
        size_t end = 0;
        bool reset = false;
        for (const std::string& u : units) {
            if (end + u.size() > cut) break;
            end += u.size();
            shown += qor::IsDisplayUnit(static_cast<unsigned char>(u[0]));
            qor::StepMarkup(*film);
            if (u == "A") {
                reset = true;
                break;
            }
            ASSERT_EQ(film->text.readPos, static_cast<int32_t>(end));
            ASSERT_EQ(film->text.shownCount, shown);
        }
        EXPECT_EQ(counted, shown);
        if (!qor::TextAtEnd(film->text)) {
            EXPECT_EQ(qor::StepMarkup(*film), 0);  // the unit cut short
        }
        EXPECT_TRUE(qor::TextAtEnd(film->text));
        EXPECT_EQ(film->text.readPos, film->text.length);
        EXPECT_EQ(film->text.shownCount, film->text.totalCount);
        EXPECT_EQ(film->text.shownCount, reset ? 0 : shown);
        EXPECT_EQ(qor::StepMarkup(*film), 0);  // and at the end it stays there
        EXPECT_EQ(film->text.readPos, film->text.length);
    }
}

// Pieces that split a unit: each piece is counted alone (never beyond its
// end), the interpreter ends on the text held, and the counts agree at the
// end, whether the interpreter runs between the pieces or after both.
TEST_F(MarkupTest, PiecesThatSplitAUnitStillEndWithAgreeingCounts) {
    const std::vector<std::vector<std::string>> splits = {
        {"C00", "32" + kA},                    // a hex field
        {kA.substr(0, 1), kA.substr(1) + kI},  // a two-byte character
        {"E05Ab", "cde" + kA},                 // a face name
        {"E0", "5Abcde"},                      // the name's length
        {"M000000", "010010" + kA},            // a picture
        {kA + "\x82", "\xa2" + kSun},
    };
    for (bool between : {false, true}) {
        for (const auto& pieces : splits) {
            SCOPED_TRACE(pieces[0] + "|" + pieces[1] + (between ? " run between" : " run after"));
            qor::ClearText(film->text);
            for (const std::string& p : pieces) {
                char* piece = static_cast<char*>(std::malloc(p.size() + 1));
                std::memcpy(piece, p.c_str(), p.size() + 1);
                qor::AppendText(film->text, piece);
                std::free(piece);
                if (between) {
                    ASSERT_TRUE(RunToEnd());
                }
            }
            ASSERT_TRUE(RunToEnd());
            EXPECT_EQ(film->text.readPos, film->text.length);
            EXPECT_EQ(film->text.shownCount, film->text.totalCount);
            EXPECT_GE(film->text.totalCount, 0);
        }
    }
}

}  // namespace
}  // namespace qortest
