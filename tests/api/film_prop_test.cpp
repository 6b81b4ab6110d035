// Film properties as a host sets and reads them: value layouts, gates,
// refused ids, tree moves, image planes, cells and text.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::EngineTest;
using qortest::GetInt;
using qortest::SetInt;
using qortest::SetPair;

struct Pair {
    int32_t first, second;
    bool operator==(const Pair&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Pair& p) {
    return os << "(" << p.first << ", " << p.second << ")";
}

// Reads through a pre-filled buffer, so that a read that writes nothing shows.
Pair GetPair(int32_t film, int32_t prop) {
    int32_t out[2] = {0x55555555, 0x55555555};
    // EXPECT and not ASSERT, as gtest's fatal checks need a function that returns void. A read
    // that fails without writing hands back the filler, which then fails the caller's comparison.
    EXPECT_EQ(GetFilmProp(film, prop, out), 0) << std::hex << prop;
    return {out[0], out[1]};
}

// For properties whose value has pointer size, such as planes and DCs; an int32_t buffer could be
// overrun. It starts at -1 so that 0, the answer for no plane, can be told from a read that wrote
// nothing.
intptr_t GetAddress(int32_t film, int32_t prop) {
    intptr_t out = -1;
    EXPECT_EQ(GetFilmProp(film, prop, &out), 0) << std::hex << prop;
    return out;
}

// LastError only changes on failure: give it a known code first.
void StoreRangeError() {
    int32_t out = 0;
    // Id -1 is out of range, so this read plants QORERR_FILM_RANGE. Callers do it right before the
    // call under test, since another failure in between would replace the code. A fatal failure
    // here ends just this helper.
    ASSERT_EQ(GetFilmProp(-1, FILMPROP_X, &out), -1);
    ASSERT_EQ(QorLastError(), QORERR_FILM_RANGE);
}

class FilmPropTest : public EngineTest {
  protected:
    int32_t film = -1;  // a plain Film at (10, 10), 100 x 40
    void SetUp() override {
        EngineTest::SetUp();
        film = AddFilm(FILMTYPE_BASE);
        ASSERT_GE(film, 0);
        SetPair(film, FILMPROP_POSITION, 10, 10);
        SetPair(film, FILMPROP_SIZE, 100, 40);
    }
};

// position and size hold the full rectangle expected after the write, so a case also shows what
// the write must leave alone.
struct PlaceCase {
    const char* name;
    int32_t prop;
    Pair value;  // second ignored for single ids
    Pair position, size;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlacementTest : public FilmPropTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlacementTest, WritesMoveOrResizeTheRectangle) {
    const PlaceCase& c = GetParam();
    const int32_t value[2] = {c.value.first, c.value.second};
    ASSERT_EQ(SetFilmProp(film, c.prop, value), 0);
    EXPECT_EQ(GetPair(film, FILMPROP_POSITION), c.position);
    EXPECT_EQ(GetPair(film, FILMPROP_SIZE), c.size);
    // The single ids are read as well: both views must show the same rectangle, whichever of them
    // was written.
    EXPECT_EQ(GetInt(film, FILMPROP_X), c.position.first);
    EXPECT_EQ(GetInt(film, FILMPROP_Y), c.position.second);
    EXPECT_EQ(GetInt(film, FILMPROP_WIDTH), c.size.first);
    EXPECT_EQ(GetInt(film, FILMPROP_HEIGHT), c.size.second);
}

// Width 30 on the 100 x 40 Film gives 30 x 40, and Y -7 leaves X at 10. Sizes are stored as given,
// zero and negative ones included, with no clamping; a right edge such as INT32_MAX + 100 must not
// disturb the values read back.
INSTANTIATE_TEST_SUITE_P(
    FilmProps, PlacementTest,
    ::testing::Values(
        PlaceCase{"Position", FILMPROP_POSITION, {50, 20}, {50, 20}, {100, 40}},
        PlaceCase{"X", FILMPROP_X, {5, 0}, {5, 10}, {100, 40}},
        PlaceCase{"Y", FILMPROP_Y, {-7, 0}, {10, -7}, {100, 40}},
        PlaceCase{"Size", FILMPROP_SIZE, {30, 60}, {10, 10}, {30, 60}},
        PlaceCase{"Width", FILMPROP_WIDTH, {30, 0}, {10, 10}, {30, 40}},
        PlaceCase{"Height", FILMPROP_HEIGHT, {0, 0}, {10, 10}, {100, 0}},
        PlaceCase{"NegativeSize", FILMPROP_SIZE, {-5, -1}, {10, 10}, {-5, -1}},
        // 32-bit geometry wraps instead of overflowing.
        PlaceCase{"XWraps", FILMPROP_X, {INT32_MAX, 0}, {INT32_MAX, 10}, {100, 40}},
        PlaceCase{"SizeWraps", FILMPROP_SIZE, {INT32_MAX, INT32_MIN}, {10, 10}, {INT32_MAX, INT32_MIN}}),
    [](const auto& info) { return info.param.name; });

TEST_F(FilmPropTest, NullValuePointers) {
    // A pair reads (0, 0); a single gives "no value".
    ASSERT_EQ(SetFilmProp(film, FILMPROP_POSITION, nullptr), 0);
    EXPECT_EQ(GetPair(film, FILMPROP_POSITION), (Pair{0, 0}));
    const int32_t parent = AddFilm(FILMTYPE_WORD_IMAGE);
    SetInt(film, FILMPROP_PARENT, parent);
    ASSERT_EQ(GetInt(film, FILMPROP_PARENT), parent);
    ASSERT_EQ(SetFilmProp(film, FILMPROP_PARENT, nullptr), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_PARENT), -1);
    // No value freezes; a null string clears text; neither reads the pointer.
    EXPECT_EQ(SetFilmProp(film, FILMPROP_UPDATES, nullptr), 0);
    EXPECT_EQ(SetFilmProp(film, FILMPROP_TEXT, nullptr), 0);
    EXPECT_EQ(SetFilmProp(film, FILMPROP_TEXT_FACE, nullptr), 0);
    EXPECT_EQ(SetFilmProp(film, FILMPROP_REDRAW_FUNCS, nullptr), 0);
    // Zero here says no more than that the write was taken: on a Film that is not the display one
    // this property fails through QorLastError, see DisplayOnlyPropsFailOnOtherFilms.
    EXPECT_EQ(SetFilmProp(film, FILMPROP_TARGET_DC, nullptr), 0);
}

struct TreeCase {
    const char* name;
    int32_t prop;
    int32_t other;        // index into {b, c, root, dead slot, out of range}
    int32_t parentAfter;  // index into the same list, -1 for a root
    int32_t lastError;    // 0: unchanged
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class TreeMoveTest : public FilmPropTest, public ::testing::WithParamInterface<TreeCase> {};

// B holds C; the Film starts under B, and other Films are named by index.
TEST_P(TreeMoveTest, MovesOrDetaches) {
    const TreeCase& c = GetParam();
    const int32_t b = AddFilm(FILMTYPE_WORD_IMAGE), child = AddFilm(FILMTYPE_WORD_IMAGE);
    const int32_t root = AddFilm(FILMTYPE_WORD_IMAGE);
    SetInt(child, FILMPROP_PARENT, b);
    SetInt(film, FILMPROP_PARENT, b);
    // maxFilms - 1 is a valid index with no Film behind it, maxFilms the first id out of range;
    // they fail with different codes.
    const int32_t ids[] = {b, child, root, maxFilms - 1, maxFilms};
    // Comes after the setup and right before the write, so that a case with lastError 0 can prove
    // that the planted code is still there.
    StoreRangeError();
    ASSERT_EQ(SetInt(film, c.prop, ids[c.other]), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_PARENT), c.parentAfter < 0 ? -1 : ids[c.parentAfter]);
    EXPECT_EQ(QorLastError(), c.lastError ? c.lastError : QORERR_FILM_RANGE);
}

// A move that fails does not leave the Film where it was: it ends as a root, parent -1.
// INSERT_BEFORE and INSERT_AFTER give the Film the parent of the one named, so naming C puts it
// under B. The root has no parent to share, so that move is refused, without an error code.
INSTANTIATE_TEST_SUITE_P(
    FilmProps, TreeMoveTest,
    ::testing::Values(TreeCase{"ParentOfChild", FILMPROP_PARENT, 1, 1, 0},
                      TreeCase{"ParentOfDeadSlotDetaches", FILMPROP_PARENT, 3, -1, QORERR_FILM_INVALID},
                      TreeCase{"ParentOutOfRangeDetaches", FILMPROP_PARENT, 4, -1, QORERR_FILM_RANGE},
                      TreeCase{"BeforeSibling", FILMPROP_INSERT_BEFORE, 1, 0, 0},
                      TreeCase{"AfterSibling", FILMPROP_INSERT_AFTER, 1, 0, 0},
                      TreeCase{"AfterRootRefusedLeavesRoot", FILMPROP_INSERT_AFTER, 2, -1, 0},
                      TreeCase{"BeforeDeadSlotDetaches", FILMPROP_INSERT_BEFORE, 3, -1, QORERR_FILM_INVALID}),
    [](const auto& info) { return info.param.name; });

TEST_F(FilmPropTest, ParentUnderItsOwnChildIsRefusedAndLeavesARoot) {
    const int32_t child = AddFilm(FILMTYPE_WORD_IMAGE);
    SetInt(child, FILMPROP_PARENT, film);
    // Accepting this would close a loop, Film under child under Film, and a walk up the parents
    // would not end. The child keeps its place.
    ASSERT_EQ(SetInt(film, FILMPROP_PARENT, child), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_PARENT), -1);
    EXPECT_EQ(GetInt(child, FILMPROP_PARENT), film);
}

struct GateCase {
    const char* name;
    uint32_t type;
    int32_t prop;
    int32_t write;
    Pair read;  // what reading back gives: zeros when the gate is not met
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class GateTest : public EngineTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, FlagGatedWritesSucceedWithoutEffectAndReadsGiveZero) {
    const GateCase& c = GetParam();
    const int32_t f = AddFilm(c.type);
    StoreRangeError();
    const int32_t value[2] = {c.write, c.write};
    ASSERT_EQ(SetFilmProp(f, c.prop, value), 0);
    EXPECT_EQ(QorLastError(), QORERR_FILM_RANGE) << "a gate is not a failure";
    Pair got = GetPair(f, c.prop);
    // A single id fills one int and leaves the filler 0x55555555 in the second, which is set to 0
    // to match the table. Origin and text position are the pair properties among the cases; a case
    // for another pair property has to be added to this condition.
    if (c.prop != FILMPROP_ORIGIN && c.prop != FILMPROP_TEXT_POS) got.second = 0;
    EXPECT_EQ(got, c.read);
}

// Brightness 200 reads back as 200 on an adjust image and as 0 on a plain one. Values are stored
// unclamped, saturation 300 and effect parameter -9 included. Opacity and the effect parameter
// have no gate and work on a plain Film.
INSTANTIATE_TEST_SUITE_P(
    FilmProps, GateTest,
    ::testing::Values(
        GateCase{"OriginXOnPlainFilm", FILMTYPE_BASE, FILMPROP_ORIGIN_X, 5, {0, 0}},
        GateCase{"OriginXOnImage", FILMTYPE_WORD_IMAGE, FILMPROP_ORIGIN_X, 5, {5, 0}},
        GateCase{"OriginOnPlainFilm", FILMTYPE_BASE, FILMPROP_ORIGIN, 5, {0, 0}},
        GateCase{"OriginOnImage", FILMTYPE_WORD_IMAGE, FILMPROP_ORIGIN, 5, {5, 5}},
        GateCase{"BrightnessOnImage", FILMTYPE_WORD_IMAGE, FILMPROP_BRIGHTNESS, 200, {0, 0}},
        GateCase{"BrightnessOnAdjust", FILMTYPE_WORD_ADJUST_IMAGE, FILMPROP_BRIGHTNESS, 200, {200, 0}},
        GateCase{"SaturationOnAdjust", FILMTYPE_WORD_ADJUST_IMAGE, FILMPROP_SATURATION, 300, {300, 0}},
        GateCase{"TextHeightOnImage", FILMTYPE_WORD_IMAGE, FILMPROP_TEXT_HEIGHT, 32, {0, 0}},
        GateCase{"TextHeightOnText", FILMTYPE_WORD_TEXT, FILMPROP_TEXT_HEIGHT, 32, {32, 0}},
        GateCase{"TextPosOnText", FILMTYPE_WORD_TEXT, FILMPROP_TEXT_POS, 10, {10, 10}},
        GateCase{"TextColorOnText", FILMTYPE_WORD_TEXT, FILMPROP_TEXT_COLOR, 0x123456, {0x123456, 0}},
        GateCase{"OpacityUngated", FILMTYPE_BASE, FILMPROP_OPACITY, 77, {77, 0}},
        GateCase{"PixelFormatOnImage", FILMTYPE_WORD_IMAGE, FILMPROP_PIXEL_FORMAT, 3, {3, 0}},
        GateCase{"EffectParam3", FILMTYPE_BASE, FILMPROP_EFFECT_PARAM3, -9, {-9, 0}}),
    [](const auto& info) { return info.param.name; });

// Read on an adjust image, as a closed gate would give 0 for brightness and saturation. With 128
// as the start value, a 0 for brightness in GateTest comes from the gate and not from a fresh
// field.
TEST_F(FilmPropTest, InitialValuesTheTableReliesOn) {
    const int32_t adjust = AddFilm(FILMTYPE_WORD_ADJUST_IMAGE);
    EXPECT_EQ(GetInt(adjust, FILMPROP_OPACITY), 256);
    EXPECT_EQ(GetInt(adjust, FILMPROP_BRIGHTNESS), 128);
    EXPECT_EQ(GetInt(adjust, FILMPROP_SATURATION), 128);
    EXPECT_EQ(GetInt(adjust, FILMPROP_PIXEL_FORMAT), PIXELFORMAT_DEFAULT);
    EXPECT_EQ(GetInt(adjust, FILMPROP_EFFECT_PARAM1), 0);
    EXPECT_EQ(GetInt(adjust, FILMPROP_PARENT), -1);
}

class RefusedIdTest : public FilmPropTest, public ::testing::WithParamInterface<int32_t> {};

// Not readable, or not in the table at all.
TEST_P(RefusedIdTest, ReadFailsWithParamError) {
    StoreRangeError();
    int32_t out[2] = {7, 7};
    EXPECT_EQ(GetFilmProp(film, GetParam(), out), -1);
    EXPECT_EQ(QorLastError(), QORERR_PARAM);
    EXPECT_EQ(out[0], 7);
}

// Some of these can be written but not read: other tests set FILMPROP_TEXT and
// FILMPROP_IMAGE_MASK_SIZE with success. The read-only properties in the next table are the
// opposite. 0x10000009 and 0 stand in both tables, so they are refused in either direction.
INSTANTIATE_TEST_SUITE_P(FilmProps, RefusedIdTest,
                         ::testing::Values(FILMPROP_IMAGE_MASK_SIZE, FILMPROP_IMAGE_MASK_ORIGIN,
                                           FILMPROP_EFFECT_LEVEL, FILMPROP_INVALIDATE_RECT,
                                           FILMPROP_HIGHLIGHT_RECT, FILMPROP_UPDATES, FILMPROP_TARGET_DC,
                                           FILMPROP_INSERT_BEFORE, FILMPROP_INSERT_AFTER, FILMPROP_TEXT,
                                           FILMPROP_TEXT_FACE, FILMPROP_REDRAW_FUNCS, FILMPROP_SOURCE_IMAGE,
                                           FILMPROP_SOURCE_MASK, 0x10000009, 0x1000C000, 0x12345678, 0, -1));

class ReadOnlyIdTest : public FilmPropTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ReadOnlyIdTest, WriteIsQueuedButFailsWithParamError) {
    StoreRangeError();
    const intptr_t value[2] = {1, 1};
    // Setting returns 0 as soon as the write is accepted; the bad id is found when the write is
    // applied, so the error comes through QorLastError. A caller that checks the return value
    // alone would miss it.
    EXPECT_EQ(SetFilmProp(film, GetParam(), value), 0);
    EXPECT_EQ(QorLastError(), QORERR_PARAM);
}

INSTANTIATE_TEST_SUITE_P(FilmProps, ReadOnlyIdTest,
                         ::testing::Values(FILMPROP_TEXT_TOTAL, FILMPROP_IMAGE_DC, FILMPROP_PIXELS,
                                           FILMPROP_ALPHA, FILMPROP_MASK, 0x10000009, 0x11000002, 0));

TEST_F(FilmPropTest, MissingFilmsAndBadArguments) {
    int32_t out[2] = {0, 0};
    EXPECT_EQ(GetFilmProp(film, FILMPROP_X, nullptr), -1);
    EXPECT_EQ(GetFilmProp(maxFilms, FILMPROP_X, out), -1);
    EXPECT_EQ(QorLastError(), QORERR_FILM_RANGE);
    EXPECT_EQ(GetFilmProp(film + 1, FILMPROP_X, out), -1);
    EXPECT_EQ(QorLastError(), QORERR_FILM_INVALID);
    // QorLastError already holds QORERR_FILM_INVALID from the read; without another code planted
    // first, the next check would pass even if the write reported nothing.
    StoreRangeError();
    EXPECT_EQ(SetInt(film + 1, FILMPROP_X, 3), 0);
    EXPECT_EQ(QorLastError(), QORERR_FILM_INVALID);
    TerminateQOR();
    // After the shutdown the write fails at once with -1, unlike the one above, which returned 0
    // for a missing Film.
    EXPECT_EQ(SetInt(film, FILMPROP_X, 3), -1);
    EXPECT_EQ(GetFilmProp(film, FILMPROP_X, out), -1);
    EXPECT_EQ(CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr), -1);
}

TEST_F(FilmPropTest, DisplayOnlyPropsFailOnOtherFilms) {
    for (int32_t prop : {FILMPROP_TARGET_DC, FILMPROP_HIGHLIGHT_RECT}) {
        // Planted anew in each round, or the second property would pass on the code left by the
        // first.
        StoreRangeError();
        const intptr_t value[2] = {0, 0};
        EXPECT_EQ(SetFilmProp(film, prop, value), 0);
        EXPECT_EQ(QorLastError(), QORERR_FILM_INVALID) << std::hex << prop;
    }
}

TEST_F(FilmPropTest, ImagePlanesFollowTheSizeProperties) {
    const int32_t image = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
    // This one write sizes both the pixel and the alpha plane, unlike FILMPROP_IMAGE_MASK_SIZE
    // further down.
    SetPair(image, FILMPROP_IMAGE_SIZE, 64, 32);
    EXPECT_EQ(GetPair(image, FILMPROP_IMAGE_SIZE), (Pair{64, 32}));
    // The address is fetched once and read again after the resizes below, so the PixelBuffer
    // object has to stay where it is while its width changes.
    const auto* pixels = reinterpret_cast<const PixelBuffer*>(GetAddress(image, FILMPROP_PIXELS));
    const auto* alpha = reinterpret_cast<const PixelBuffer*>(GetAddress(image, FILMPROP_ALPHA));
    ASSERT_NE(pixels, nullptr);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(pixels->width, 64);
    EXPECT_EQ(pixels->bytesPerPixel, 3u);
    EXPECT_EQ(alpha->height, 32);
    EXPECT_EQ(alpha->bytesPerPixel, 1u);
    QorPixels dc{};
    ASSERT_EQ(QorGetDcPixels(GetAddress(image, FILMPROP_IMAGE_DC), &dc), 0);
    // The image DC and the pixel plane share one block of memory: what is drawn through the DC
    // shows in the plane bytes.
    EXPECT_EQ(dc.bits, pixels->bits);
    EXPECT_EQ(dc.width, 64);

    // A mask size the plane refuses leaves the old plane, and the read says so.
    SetPair(image, FILMPROP_MASK_SIZE, 16, 8);
    SetPair(image, FILMPROP_MASK_SIZE, 0, 0);
    EXPECT_EQ(GetPair(image, FILMPROP_MASK_SIZE), (Pair{16, 8}));
    EXPECT_EQ(reinterpret_cast<const PixelBuffer*>(GetAddress(image, FILMPROP_MASK))->width, 16);

    // Image and mask together; the alpha plane keeps its size.
    SetPair(image, FILMPROP_IMAGE_MASK_SIZE, 20, 10);
    EXPECT_EQ(GetPair(image, FILMPROP_IMAGE_SIZE), (Pair{20, 10}));
    EXPECT_EQ(GetPair(image, FILMPROP_MASK_SIZE), (Pair{20, 10}));
    EXPECT_EQ(pixels->width, 20);
    EXPECT_EQ(alpha->width, 64);

    SetPair(image, FILMPROP_IMAGE_MASK_ORIGIN, -3, 4);
    EXPECT_EQ(GetPair(image, FILMPROP_ORIGIN), (Pair{-3, 4}));
    EXPECT_EQ(GetPair(image, FILMPROP_MASK_ORIGIN), (Pair{-3, 4}));
}

TEST_F(FilmPropTest, PlaneAddressesOfFilmsWithoutTheFlagReadAsZero) {
    EXPECT_EQ(GetAddress(film, FILMPROP_PIXELS), 0);
    EXPECT_EQ(GetAddress(film, FILMPROP_IMAGE_DC), 0);
    EXPECT_EQ(GetAddress(AddFilm(FILMTYPE_WORD_IMAGE), FILMPROP_ALPHA), 0);
}

struct CellCase {
    const char* name;
    int32_t prop;
    int32_t imageExtent;  // image width (x) or height (y); the Film is 32 x 32
    int32_t cell;
    int32_t origin;  // after the write
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class CellTest : public EngineTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellTest, CellSelectsTheOrigin) {
    const CellCase& c = GetParam();
    const bool x = c.prop == FILMPROP_CELL_X;
    const int32_t f = AddFilm(FILMTYPE_WORD_IMAGE);
    SetPair(f, FILMPROP_SIZE, 32, 32);
    SetPair(f, FILMPROP_IMAGE_SIZE, x ? c.imageExtent : 32, x ? 32 : c.imageExtent);
    // 7 is not a cell boundary, so a write that leaves the origin alone can be told from one that
    // selects cell 0.
    SetInt(f, x ? FILMPROP_ORIGIN_X : FILMPROP_ORIGIN_Y, 7);
    ASSERT_EQ(SetInt(f, c.prop, c.cell), 0);
    EXPECT_EQ(GetInt(f, x ? FILMPROP_ORIGIN_X : FILMPROP_ORIGIN_Y), c.origin);
    // Reading gives the origin divided by the Film size, rounded toward zero: 7 reads as cell 0,
    // -32 as cell -1.
    EXPECT_EQ(GetInt(f, c.prop), c.origin / 32);
}

// The count is image extent / 32, partial cells dropped: 128 gives 4, 100 gives 3, 16 gives 0 and
// then nothing is written. The results fit (cell + count) % count with the C++ remainder: 4
// becomes 0 and -1 becomes 3, origin 96, but -5 becomes -1, since the count is added just once,
// and gives origin -32.
INSTANTIATE_TEST_SUITE_P(FilmProps, CellTest,
                         ::testing::Values(CellCase{"Third", FILMPROP_CELL_X, 128, 3, 96},
                                           CellCase{"WrapsForward", FILMPROP_CELL_X, 128, 4, 0},
                                           CellCase{"MinusOneIsLast", FILMPROP_CELL_X, 128, -1, 96},
                                           CellCase{"BelowMinusCellsNegative", FILMPROP_CELL_X, 128, -5, -32},
                                           CellCase{"PartialCellIgnored", FILMPROP_CELL_X, 100, 3, 0},
                                           CellCase{"NarrowImageUnchanged", FILMPROP_CELL_X, 16, 1, 7},
                                           CellCase{"Rows", FILMPROP_CELL_Y, 96, 2, 64},
                                           CellCase{"RowsMinusOne", FILMPROP_CELL_Y, 96, -1, 64}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FilmPropTest, CellOnAFilmWithoutImageChangesNothing) {
    SetPair(film, FILMPROP_SIZE, 32, 32);
    SetPair(film, FILMPROP_IMAGE_MASK_SIZE, 128, 32);  // ungated: the image width is there
    // 128 / 32 would make four cells, so it is the missing image flag and not a count of zero that
    // stops this write.
    ASSERT_EQ(SetInt(film, FILMPROP_CELL_X, 2), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_CELL_X), 0);
}

TEST_F(FilmPropTest, TextCountsAndStyle) {
    const int32_t text = AddFilm(FILMTYPE_WORD_TEXT);
    SetPair(text, FILMPROP_SIZE, 200, 40);
    SetPair(text, FILMPROP_IMAGE_SIZE, 200, 40);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 0);
    // Five full-width hiragana in Shift-JIS.
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8"), 0);
    // Characters are counted, not bytes: the string is ten bytes long, two per character.
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 5);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 0);
    SetInt(text, FILMPROP_TEXT_COUNT, 1000);  // lowered to what the text holds
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 5);
    SetInt(text, FILMPROP_TEXT_COUNT, 2);  // never goes back
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 5);

    SetPair(text, FILMPROP_TEXT_POS, 10, 20);
    EXPECT_EQ(GetPair(text, FILMPROP_TEXT_POS), (Pair{10, 20}));
    SetInt(text, FILMPROP_TEXT_X, 3);
    SetInt(text, FILMPROP_TEXT_Y, 4);
    EXPECT_EQ(GetPair(text, FILMPROP_TEXT_POS), (Pair{3, 4}));
    for (int32_t prop : {FILMPROP_TEXT_ADVANCE, FILMPROP_TEXT_LINE_ADVANCE, FILMPROP_TEXT_WAIT}) {
        SetInt(text, prop, 17);
        EXPECT_EQ(GetInt(text, prop), 17) << std::hex << prop;
    }
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT_FACE, "IPAGothic"), 0);

    // No value clears the text and the pen.
    ASSERT_EQ(SetFilmProp(text, FILMPROP_TEXT, nullptr), 0);
    // The count falls from 5 to 0 here; lowering it by a write had no effect above, so clearing
    // the text is what resets it.
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_TOTAL), 0);
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_COUNT), 0);
    EXPECT_EQ(GetPair(text, FILMPROP_TEXT_POS), (Pair{0, 0}));
    EXPECT_EQ(GetInt(text, FILMPROP_TEXT_ADVANCE), 17) << "the style stays";
}

TEST_F(FilmPropTest, WritesWaitForTheDrainWhenAutoRedrawIsOn) {
    const int32_t on = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    // Both writes wait in the queue, and reads do not see them yet. Their order matters: position
    // (1, 2) and then X 3 gives (3, 2), while the reverse would end at (1, 2).
    SetPair(film, FILMPROP_POSITION, 1, 2);
    SetInt(film, FILMPROP_X, 3);
    EXPECT_EQ(GetPair(film, FILMPROP_POSITION), (Pair{10, 10}));
    ASSERT_EQ(ExeQueue(), 0);
    EXPECT_EQ(GetPair(film, FILMPROP_POSITION), (Pair{3, 2}));
}

}  // namespace
