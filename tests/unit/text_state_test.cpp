// A TextState: construction values, attributes, faces, appending with its
// growth rule, clearing, the reset to the default style, and advancing.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/font.h"
#include "text/glyph.h"
#include "text_film_fixture.h"

namespace qortest {
namespace {

using qor::TextState;

// The style fields of the construction values.
void ExpectConstructionStyle(const TextState& t) {
    EXPECT_EQ(t.color, 0x00FFFFFFu);
    EXPECT_EQ(t.fontHeight, 24);
    EXPECT_EQ(t.advance, 24);
    EXPECT_EQ(t.lineAdvance, 24);
    EXPECT_EQ(t.spare, 0);
    EXPECT_EQ(t.charWait, 0);
    // A failed ASSERT returns from this helper only, which is enough to keep the std::string below
    // from being built on a null pointer; the calling test goes on.
    ASSERT_NE(t.faceName, nullptr);
    EXPECT_EQ(std::string(t.faceName), std::string("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"));
}

TEST(TextState, ConstructionValues) {
    ExpectConstructionStyle(qor::DefaultTextStyle());
    TextState t;
    // Every byte starts as 0x5A, so the zeros and nulls expected below can only come from
    // InitTextState and not from memory that happened to be clear.
    std::memset(&t, 0x5A, sizeof t);
    qor::InitTextState(t);
    ExpectConstructionStyle(t);
    EXPECT_EQ(t.penX, 0);
    EXPECT_EQ(t.penY, 0);
    EXPECT_NE(t.font, qor::platform::kNoHandle);
    EXPECT_EQ(t.cachedAscent, 0);
    for (const qor::GlyphEntry& e : t.glyphCache) EXPECT_EQ(e.levels, nullptr);
    EXPECT_TRUE(qor::RectIsEmpty(t.extent));
    EXPECT_EQ(t.shownCount, 0);
    EXPECT_EQ(t.totalCount, 0);
    EXPECT_EQ(t.readPos, 0);
    EXPECT_EQ(t.length, 0);
    EXPECT_EQ(t.capacity, 50);
    ASSERT_NE(t.buffer, nullptr);
    EXPECT_EQ(t.buffer[0], '\0');
    qor::DestroyTextState(t);
    qor::DestroyTextState(t);  // nothing left to free
    EXPECT_EQ(t.buffer, nullptr);
}

// The buffer grows to twice the text when the text and its terminator reach
// the capacity.
TEST(TextState, AppendGrowsByTheRule) {
    // Each row lists piece lengths and the capacity they lead to from the initial 50. One piece of
    // 49 needs 49 + 1 = 50, which reaches the capacity, so it grows to 2 * 49 = 98; 48 needs 49
    // and stays. In {120, 1} the first piece gives 240, and the 122 bytes needed afterwards fit.
    const struct {
        std::vector<size_t> pieces;
        int32_t capacity;
    } cases[] = {
        {{60}, 120},    {{49}, 98},     {{48}, 50}, {{30, 30}, 120},
        {{30, 18}, 50}, {{30, 19}, 98}, {{0}, 50},  {{120, 1}, 240},
    };
    for (const auto& c : cases) {
        TextState t;
        qor::InitTextState(t);
        std::string all;
        for (size_t n : c.pieces) {
            const std::string piece(n, 'O');
            qor::AppendText(t, piece.c_str());
            all += piece;
        }
        EXPECT_EQ(t.capacity, c.capacity) << all.size();
        EXPECT_EQ(t.length, static_cast<int32_t>(all.size()));
        // Reading length + 1 bytes takes in the terminator, so the comparison also fails when an
        // append leaves it out.
        EXPECT_EQ(std::string(t.buffer, t.length + 1), all + '\0');
        qor::DestroyTextState(t);
    }
}

TEST(TextState, AppendCountsEachPieceAndClearKeepsTheBuffer) {
    TextState t;
    qor::InitTextState(t);
    qor::AppendText(t, (kA + kI).c_str());
    EXPECT_EQ(t.totalCount, 2);
    EXPECT_EQ(t.shownCount, 0);
    qor::AppendText(t, ("C0032" + kSun + "NM000000010010O\n").c_str());
    EXPECT_EQ(t.totalCount, 5);
    qor::AppendText(t, nullptr);
    EXPECT_EQ(t.totalCount, 5);
    char* buffer = t.buffer;
    const int32_t capacity = t.capacity;
    // Nonzero values go in first, because several of these fields would otherwise already hold the
    // zero that ClearText has to write.
    t.penX = 5;
    t.penY = 6;
    t.readPos = 4;
    t.shownCount = 2;
    t.extent = {0, 0, 9, 9};
    qor::ClearText(t);
    EXPECT_EQ(t.penX, 0);
    EXPECT_EQ(t.penY, 0);
    EXPECT_EQ(t.totalCount, 0);
    EXPECT_EQ(t.shownCount, 0);
    EXPECT_EQ(t.readPos, 0);
    EXPECT_EQ(t.length, 0);
    EXPECT_TRUE(qor::RectIsEmpty(t.extent));
    EXPECT_EQ(t.buffer, buffer);
    EXPECT_EQ(t.capacity, capacity);
    EXPECT_EQ(std::string(t.buffer, 4), kA + kI);  // the bytes stay
    qor::DestroyTextState(t);
}

TEST(TextState, AttributesSetTheirFieldAndOnlyTheHeightRebuildsTheFont) {
    // Member pointers let one loop check the int32_t fields. The value 40 differs from the
    // constructed 24 and 0, so a call that stored nothing would fail.
    const struct {
        int32_t kind;
        int32_t TextState::*field;
        bool rebuilds;
    } cases[] = {
        {qor::kTextPenX, &TextState::penX, false},
        {qor::kTextPenY, &TextState::penY, false},
        {qor::kTextFontHeight, &TextState::fontHeight, true},
        {qor::kTextAdvance, &TextState::advance, false},
        {qor::kTextLineAdvance, &TextState::lineAdvance, false},
        {qor::kTextSpare, &TextState::spare, false},
        {qor::kTextCharWait, &TextState::charWait, false},
    };
    for (const auto& c : cases) {
        TextState t;
        qor::InitTextState(t);
        const qor::platform::Handle font = t.font;
        qor::SetTextAttribute(t, c.kind, 40);
        EXPECT_EQ(t.*c.field, 40) << c.kind;
        EXPECT_EQ(t.font != font, c.rebuilds) << c.kind;
        qor::DestroyTextState(t);
    }
    TextState t;
    qor::InitTextState(t);
    qor::SetTextAttribute(t, qor::kTextColor, 0x00FF0000);
    EXPECT_EQ(t.color, 0x00FF0000u);
    // The copy shares the buffer and font of t and serves only for the byte comparison, so t alone
    // is destroyed.
    TextState before = t;
    // Kinds that name no attribute must leave every byte alone; 77 would show up in any field that
    // took it.
    for (int32_t kind : {0, 9, -1, 0x10004004}) qor::SetTextAttribute(t, kind, 77);
    EXPECT_EQ(std::memcmp(&before, &t, sizeof t), 0);
    qor::DestroyTextState(t);
}

TEST(TextState, FacesAreCopiedAndRebuildTheFont) {
    TextState t;
    qor::InitTextState(t);
    std::string name = "IPAGothic";
    qor::platform::Handle font = t.font;
    qor::SetTextFace(t, name.c_str());
    // Changing the caller's string after the call shows whether faceName is a copy or still points
    // into name.
    name[0] = 'X';
    EXPECT_STREQ(t.faceName, "IPAGothic");
    EXPECT_NE(t.font, font);
    font = t.font;
    qor::SetTextFace(t, nullptr);  // no name: nothing changes
    EXPECT_STREQ(t.faceName, "IPAGothic");
    EXPECT_EQ(t.font, font);
    // The source is the very storage being replaced, so the name has to be read before that
    // storage is released.
    qor::SetTextFace(t, t.faceName);  // its own name
    EXPECT_STREQ(t.faceName, "IPAGothic");
    // The length 9 ends the name after IPAGothic; no terminator follows it in the source, so the
    // copy has to add one.
    EXPECT_TRUE(qor::SetTextFaceBytes(t, "IPAGothicXYZ", 9));
    EXPECT_STREQ(t.faceName, "IPAGothic");
    qor::DestroyTextState(t);
}

using TextFilmStateTest = TextFilmTest;

TEST_F(TextFilmStateTest, ResetTakesTheDefaultStyle) {
    TextState& defaults = qor::DefaultTextStyle();
    // The default style is shared by the whole process, so it is put back at the end. The checks
    // in between are EXPECTs, which do not return, so a failure still reaches the restore; an
    // ASSERT here would leave the changed style for later tests.
    const TextState saved = defaults;
    defaults.color = 0x0000FF;
    defaults.fontHeight = 32;
    defaults.advance = 30;
    defaults.lineAdvance = 40;
    defaults.charWait = 50;
    TextState& t = film->text;
    qor::AppendText(t, (kA + kI).c_str());
    t.penX = 9;
    const qor::platform::Handle font = t.font;
    qor::ResetTextStyle(t);
    EXPECT_EQ(t.color, 0x0000FFu);
    EXPECT_EQ(t.fontHeight, 32);
    EXPECT_EQ(t.advance, 30);
    EXPECT_EQ(t.lineAdvance, 40);
    EXPECT_EQ(t.charWait, 50);
    EXPECT_STREQ(t.faceName, defaults.faceName);
    EXPECT_NE(t.faceName, defaults.faceName);
    EXPECT_NE(t.font, font);
    EXPECT_EQ(t.length, 0);
    EXPECT_EQ(t.totalCount, 0);
    EXPECT_EQ(t.penX, 0);
    // The new height reaches the glyphs.
    qor::AppendText(t, kSun.c_str());
    qor::AdvanceText(film, 1);
    EXPECT_GT(CoverageInCell(0, 0, 32), CoverageInCell(0, 0, 24));
    defaults = saved;
}

TEST_F(TextFilmStateTest, AdvanceStopsAtTheTargetOrWhereTheTextEnds) {
    const struct {
        std::string text;
        int32_t target;
        int32_t shown;  // afterwards
        int32_t total;
    } cases[] = {
        {kA + kI + "O" + kSun, 3, 3, 3},         // the wait mark is passed over
        {kA + kI + kSun + kA + kI, 1000, 5, 5},  // clamped to the total
        {kA + kI + kSun, 2, 2, 3},
        {kA + kI + "A" + kSun + kA, 4, 0, 0},  // a reset code in the stretch empties the text
        {kA + "B0000FFFF" + kI, 2, 2, 2},      // pauses are not waited for
    };
    for (const auto& c : cases) {
        // The rows share one film, so each starts by dropping the text and counts of the row
        // before.
        qor::ClearText(film->text);
        qor::AppendText(film->text, c.text.c_str());
        qor::AdvanceText(film, c.target);
        EXPECT_EQ(film->text.shownCount, c.shown) << c.text;
        EXPECT_EQ(film->text.totalCount, c.total) << c.text;
    }
    // Counts taken from pieces that split a unit promise more than the text
    // holds; the end of the text ends the advance.
    qor::ClearText(film->text);
    qor::AppendText(film->text, "C00");
    qor::AppendText(film->text, ("32" + kA).c_str());
    ASSERT_EQ(film->text.totalCount, 2);
    // The buffer now reads C0032 and one character, while the two pieces were counted as 2 on
    // their own. The advance stops at the end of the text, yet shownCount is to equal the target.
    qor::AdvanceText(film, 2);
    EXPECT_TRUE(qor::TextAtEnd(film->text));
    EXPECT_EQ(film->text.shownCount, 2);
}

TEST_F(TextFilmStateTest, AdvanceOnAnotherFilmOnlyMarksIt) {
    Film* image = qor::FindFilm(AddFilm(FILMTYPE_WORD_IMAGE));
    ASSERT_NE(image, nullptr);
    qor::AppendText(image->text, (kA + kI).c_str());
    // Cleared after the append so that the mark checked below can only come from AdvanceText.
    image->needsRedraw = 0;
    qor::AdvanceText(image, 2);
    EXPECT_EQ(image->text.shownCount, 0);
    EXPECT_NE(image->needsRedraw, 0);
}

}  // namespace
}  // namespace qortest
