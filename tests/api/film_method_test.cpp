// Film methods as a host calls them: fills, tint, plane copies, size copy,
// trim, cell steps and the Actions bound to a Film. The planes are read
// through the addresses the plane properties hand out.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::EngineTest;
using qortest::GetInt;
using qortest::Plane;
using qortest::SetInt;
using qortest::SetPair;

// Address of the first byte of pixel (x, y). Both stride and bytesPerPixel count bytes, so one
// formula serves the three-byte colour plane and the one-byte alpha and mask planes. The row is
// widened before the multiplication to work out the offset at pointer width. Coordinates are not
// checked, so callers have to stay inside the plane.
uint8_t* At(PixelBuffer* plane, int32_t x, int32_t y) {
    return plane->bits + static_cast<ptrdiff_t>(y) * plane->stride + x * plane->bytesPerPixel;
}

struct Bgr {
    int b, g, r;
    bool operator==(const Bgr&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Bgr& p) {
    return os << "bgr(" << p.b << ", " << p.g << ", " << p.r << ")";
}
Bgr PixelOf(PixelBuffer* plane, int32_t x, int32_t y) {
    const uint8_t* p = At(plane, x, y);
    return {p[0], p[1], p[2]};
}
void Paint(PixelBuffer* plane, int32_t x, int32_t y, Bgr c) {
    uint8_t* p = At(plane, x, y);
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
}

int32_t Call(int32_t film, int32_t method, int32_t value) { return CallFilmMethod(film, method, &value); }

// A Film whose frame and image have the same size, which makes one cell. Tests that need a sheet
// or a different image size set FILMPROP_IMAGE_SIZE again afterwards.
int32_t Image(uint32_t type, int32_t width, int32_t height) {
    const int32_t film = AddFilm(type);
    SetPair(film, FILMPROP_SIZE, width, height);
    SetPair(film, FILMPROP_IMAGE_SIZE, width, height);
    return film;
}

using FilmMethodTest = EngineTest;

// A colour ref has red in its low byte, so 0x0000FF is pure red and lands in byte 2 of the pixel.
// The tint method reads its colour the other way round, see TintTest.
TEST_F(FilmMethodTest, FillPixelsTakesAColourRef) {
    const int32_t f = Image(FILMTYPE_WORD_IMAGE, 5, 3);
    ASSERT_EQ(Call(f, FILMMETHOD_FILL_PIXELS, 0x0000FF), 0);
    PixelBuffer* pixels = Plane(f, FILMPROP_PIXELS);
    EXPECT_EQ(PixelOf(pixels, 0, 0), (Bgr{0, 0, 255}));
    EXPECT_EQ(PixelOf(pixels, 4, 2), (Bgr{0, 0, 255}));
    ASSERT_EQ(Call(f, FILMMETHOD_CLEAR_IMAGE, 0), 0);
    EXPECT_EQ(PixelOf(pixels, 4, 2), (Bgr{0, 0, 0}));
}

// value packs the weight of the old pixel in its top byte, then red, green and blue down to the
// low byte. The results fit (old * weight + colour * (256 - weight)) / 256, rounded down per
// channel.
struct TintCase {
    const char* name;
    uint32_t value;
    Bgr before, after;
};
void PrintTo(const TintCase& c, std::ostream* os) { *os << c.name; }

class TintTest : public EngineTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TintTest, BlendsEveryByteTowardTheColour) {
    const TintCase& c = GetParam();
    const int32_t f = Image(FILMTYPE_WORD_ALPHA_IMAGE, 3, 2);
    PixelBuffer* pixels = Plane(f, FILMPROP_PIXELS);
    PixelBuffer* alpha = Plane(f, FILMPROP_ALPHA);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) Paint(pixels, x, y, c.before);
    }
    *At(alpha, 1, 1) = 77;
    // The cast keeps the bit pattern: 0x80FFFFFF and 0xFF000000 do not fit a positive int32_t, and
    // the method has to treat the top byte as an unsigned weight.
    ASSERT_EQ(Call(f, FILMMETHOD_TINT, static_cast<int32_t>(c.value)), 0);
    EXPECT_EQ(PixelOf(pixels, 0, 0), c.after);
    EXPECT_EQ(PixelOf(pixels, 2, 1), c.after);
    EXPECT_EQ(*At(alpha, 1, 1), 77) << "alpha is not touched";
}

// Halfway has weight 128: 0 gives 255 * 128 / 256 = 127.5, kept as 127, and 100 gives (12800 +
// 32640) / 256 = 177.5, kept as 177. Even weight 255 loses a little since the divisor is 256: 100
// * 255 / 256 = 99.6 becomes 99, and 1 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    FilmMethods, TintTest,
    ::testing::Values(TintCase{"WeightZeroPaintsBlue", 0x000000FF, {10, 20, 30}, {255, 0, 0}},
                      TintCase{"RedIsTheHighByte", 0x00FF0000, {10, 20, 30}, {0, 0, 255}},
                      TintCase{"HalfwayRoundsDown", 0x80FFFFFF, {0, 100, 200}, {127, 177, 227}},
                      TintCase{"FullWeightAlmostKeeps", 0xFF000000, {100, 255, 1}, {99, 254, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(FilmMethodTest, FillAlphaTakesTheLowByte) {
    const int32_t f = Image(FILMTYPE_WORD_ALPHA_IMAGE, 4, 4);
    ASSERT_EQ(Call(f, FILMMETHOD_FILL_ALPHA, 0x1C0), 0);
    PixelBuffer* alpha = Plane(f, FILMPROP_ALPHA);
    EXPECT_EQ(*At(alpha, 0, 0), 0xC0);
    EXPECT_EQ(*At(alpha, 3, 3), 0xC0);
}

// The value names the target and the called Film is the source. From 64 x 64 into 32 x 32 just the
// top left quarter is copied, without scaling, and the target keeps its size.
TEST_F(FilmMethodTest, CopiesUseThisFilmsSizeClippedToTheOther) {
    const int32_t big = Image(FILMTYPE_WORD_ALPHA_IMAGE, 64, 64);
    const int32_t small = Image(FILMTYPE_WORD_ALPHA_IMAGE, 32, 32);
    PixelBuffer* from = Plane(big, FILMPROP_PIXELS);
    Paint(from, 0, 0, {1, 2, 3});
    Paint(from, 31, 31, {4, 5, 6});
    Paint(from, 32, 0, {7, 8, 9});
    *At(Plane(big, FILMPROP_ALPHA), 31, 0) = 200;
    ASSERT_EQ(Call(big, FILMMETHOD_COPY_PIXELS_TO, small), 0);
    ASSERT_EQ(Call(big, FILMMETHOD_COPY_ALPHA_TO, small), 0);
    PixelBuffer* to = Plane(small, FILMPROP_PIXELS);
    EXPECT_EQ(to->width, 32);
    EXPECT_EQ(PixelOf(to, 0, 0), (Bgr{1, 2, 3}));
    EXPECT_EQ(PixelOf(to, 31, 31), (Bgr{4, 5, 6}));
    EXPECT_EQ(*At(Plane(small, FILMPROP_ALPHA), 31, 0), 200);

    // Mask planes have a size of their own, which Image does not set, so both Films need one
    // before a mask byte is written.
    SetPair(big, FILMPROP_MASK_SIZE, 8, 8);
    SetPair(small, FILMPROP_MASK_SIZE, 8, 8);
    *At(Plane(big, FILMPROP_MASK), 7, 7) = 33;
    ASSERT_EQ(Call(big, FILMMETHOD_COPY_MASK_TO, small), 0);
    EXPECT_EQ(*At(Plane(small, FILMPROP_MASK), 7, 7), 33);

    // A copy onto itself, into a Film without image, or into no Film at all changes nothing.
    ASSERT_EQ(Call(big, FILMMETHOD_COPY_PIXELS_TO, big), 0);
    EXPECT_EQ(PixelOf(from, 32, 0), (Bgr{7, 8, 9}));
    const int32_t plain = AddFilm(FILMTYPE_BASE);
    ASSERT_EQ(Call(small, FILMMETHOD_COPY_PIXELS_TO, plain), 0);
    // This id is in range but holds no Film. The call still returns 0; the failure shows in
    // QorLastError alone.
    ASSERT_EQ(Call(small, FILMMETHOD_COPY_PIXELS_TO, maxFilms - 1), 0);
    EXPECT_EQ(QorLastError(), QORERR_FILM_INVALID);
}

// Here the value names the source, the reverse of the copy methods. Frame 30 x 40 and image 64 x
// 32 differ in both directions, so mixing up the pairs shows.
TEST_F(FilmMethodTest, CopySizeFromTakesSizeThenImageSize) {
    const int32_t other = Image(FILMTYPE_WORD_IMAGE, 30, 40);
    SetPair(other, FILMPROP_IMAGE_SIZE, 64, 32);
    const int32_t f = Image(FILMTYPE_WORD_IMAGE, 1, 1);
    ASSERT_EQ(Call(f, FILMMETHOD_COPY_SIZE_FROM, other), 0);
    int32_t size[2] = {0, 0};
    GetFilmProp(f, FILMPROP_SIZE, size);
    EXPECT_EQ(std::make_pair(size[0], size[1]), std::make_pair(30, 40));
    GetFilmProp(f, FILMPROP_IMAGE_SIZE, size);
    EXPECT_EQ(std::make_pair(size[0], size[1]), std::make_pair(64, 32));

    // An other Film without image gives no image size: its frame size is used.
    const int32_t plain = AddFilm(FILMTYPE_BASE);
    SetPair(plain, FILMPROP_SIZE, 12, 34);
    ASSERT_EQ(Call(f, FILMMETHOD_COPY_SIZE_FROM, plain), 0);
    GetFilmProp(f, FILMPROP_IMAGE_SIZE, size);
    EXPECT_EQ(std::make_pair(size[0], size[1]), std::make_pair(12, 34));
    EXPECT_EQ(Plane(f, FILMPROP_PIXELS)->width, 12);
}

struct TrimCase {
    const char* name;
    uint32_t type;
    std::vector<std::pair<int32_t, int32_t>> set;  // alpha bytes set, (column, row)
    int32_t width, height, originX, originY;       // after the trim
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TrimTest : public EngineTest, public ::testing::WithParamInterface<TrimCase> {};

// An 8 x 8 image; the pixel under each set alpha byte is marked so that the
// test can see it stays in place.
TEST_P(TrimTest, CropsToTheContentKeepingItInPlace) {
    const TrimCase& c = GetParam();
    const int32_t f = Image(c.type, 8, 8);
    SetPair(f, FILMPROP_IMAGE_SIZE, 8, 8);
    PixelBuffer* pixels = Plane(f, FILMPROP_PIXELS);
    PixelBuffer* alpha = (c.type & FILMTYPE_ALPHA) ? Plane(f, FILMPROP_ALPHA) : nullptr;
    for (auto [x, y] : c.set) {
        Paint(pixels, x, y, {x, y, 99});
        if (alpha) *At(alpha, x, y) = 255;
    }
    ASSERT_EQ(Call(f, FILMMETHOD_TRIM, 0), 0);
    int32_t size[2], origin[2];
    GetFilmProp(f, FILMPROP_IMAGE_SIZE, size);
    GetFilmProp(f, FILMPROP_ORIGIN, origin);
    EXPECT_EQ(size[0], c.width);
    EXPECT_EQ(size[1], c.height);
    EXPECT_EQ(origin[0], c.originX);
    EXPECT_EQ(origin[1], c.originY);
    // Both planes agree with the image size, and every marked pixel is still
    // shown at the same Film position.
    EXPECT_EQ(pixels->width, c.width);
    // pixels and alpha were fetched before the trim and are read again here: the PixelBuffer
    // object stays at its address while its size and contents change.
    EXPECT_EQ(pixels->height, c.height);
    if (alpha) {
        EXPECT_EQ(alpha->width, c.width);
        EXPECT_EQ(alpha->height, c.height);
    }
    for (auto [x, y] : c.set) {
        // The origin is minus the first column and row kept: the mark at (2, 3) with origin (-2,
        // -3) is looked up at (0, 0) of the cropped plane.
        EXPECT_EQ(PixelOf(pixels, x + c.originX, y + c.originY), (Bgr{x, y, 99}));
        if (alpha) {
            EXPECT_EQ(*At(alpha, x + c.originX, y + c.originY), 255);
        }
    }
}

// TwoBytes spans columns 2 to 5, so width 4. Rows start at 3 and run to the bottom row 7, so
// height 5 although the last set byte is in row 4. A result of a single column or row is not
// applied: OneColumn spans column 3 alone, OneRow starts in row 7 with nothing below it. Without
// an alpha plane there is no content to measure.
INSTANTIATE_TEST_SUITE_P(
    FilmMethods, TrimTest,
    ::testing::Values(TrimCase{"TwoBytes", FILMTYPE_WORD_ALPHA_IMAGE, {{2, 3}, {5, 4}}, 4, 5, -2, -3},
                      TrimCase{
                          "BottomNeverTrimmed", FILMTYPE_WORD_ALPHA_IMAGE, {{1, 0}, {6, 1}}, 6, 8, -1, 0},
                      TrimCase{"LastTwoRows", FILMTYPE_WORD_ALPHA_IMAGE, {{0, 6}, {1, 7}}, 2, 2, 0, -6},
                      TrimCase{"NothingSetLeavesIt", FILMTYPE_WORD_ALPHA_IMAGE, {}, 8, 8, 0, 0},
                      TrimCase{"OneColumnLeavesIt", FILMTYPE_WORD_ALPHA_IMAGE, {{3, 1}, {3, 6}}, 8, 8, 0, 0},
                      TrimCase{"OneRowLeavesIt", FILMTYPE_WORD_ALPHA_IMAGE, {{1, 7}, {5, 7}}, 8, 8, 0, 0},
                      TrimCase{"WithoutAlphaFlag", FILMTYPE_WORD_IMAGE, {{2, 3}, {5, 4}}, 8, 8, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(FilmMethodTest, TrimKeepsToPlanesSmallerThanTheImageSize) {
    const int32_t f = Image(FILMTYPE_WORD_ALPHA_IMAGE, 8, 8);
    // The image grows while the alpha plane stays 8 x 8.
    SetPair(f, FILMPROP_IMAGE_MASK_SIZE, 64, 64);
    *At(Plane(f, FILMPROP_ALPHA), 7, 7) = 1;
    *At(Plane(f, FILMPROP_ALPHA), 6, 6) = 1;
    // The scan must stop at the edge of the 8 x 8 alpha plane: rows 6 and 7 give height 2. Taking
    // the bottom from the 64-row image would give 58 and read past the plane.
    ASSERT_EQ(Call(f, FILMMETHOD_TRIM, 0), 0);
    int32_t size[2];
    GetFilmProp(f, FILMPROP_IMAGE_SIZE, size);
    EXPECT_EQ(size[0], 2);
    EXPECT_EQ(size[1], 2);
}

struct StepCase {
    const char* name;
    int32_t method;
    int32_t startCell, step, cell;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepCellTest : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

// A 32 x 32 Film over a 128 x 96 sheet: four columns, three rows.
TEST_P(StepCellTest, StepsWrapAround) {
    const StepCase& c = GetParam();
    const bool x = c.method == FILMMETHOD_STEP_CELL_X;
    const int32_t f = Image(FILMTYPE_WORD_IMAGE, 32, 32);
    SetPair(f, FILMPROP_IMAGE_SIZE, 128, 96);
    SetInt(f, x ? FILMPROP_CELL_X : FILMPROP_CELL_Y, c.startCell);
    ASSERT_EQ(Call(f, c.method, c.step), 0);
    EXPECT_EQ(GetInt(f, x ? FILMPROP_CELL_X : FILMPROP_CELL_Y), c.cell);
    EXPECT_EQ(GetInt(f, x ? FILMPROP_ORIGIN_X : FILMPROP_ORIGIN_Y), c.cell * 32);
}

// 0 - 1 wraps to 3 of four columns and 3 + 1 to 0. Rows have three cells, so 2 + 1 gives 0 and 0 -
// 1 gives 2.
INSTANTIATE_TEST_SUITE_P(FilmMethods, StepCellTest,
                         ::testing::Values(StepCase{"BackFromFirst", FILMMETHOD_STEP_CELL_X, 0, -1, 3},
                                           StepCase{"OnFromLast", FILMMETHOD_STEP_CELL_X, 3, 1, 0},
                                           StepCase{"Two", FILMMETHOD_STEP_CELL_X, 1, 2, 3},
                                           StepCase{"RowsWrap", FILMMETHOD_STEP_CELL_Y, 2, 1, 0},
                                           StepCase{"RowsBack", FILMMETHOD_STEP_CELL_Y, 0, -1, 2}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FilmMethodTest, StepOnAZeroWidthFilmChangesNothing) {
    const int32_t f = Image(FILMTYPE_WORD_IMAGE, 32, 32);
    SetPair(f, FILMPROP_IMAGE_SIZE, 128, 32);
    SetInt(f, FILMPROP_ORIGIN_X, 5);
    // A cell count cannot be worked out by dividing by width 0, so the step has to give up first.
    // Origin 5 is no multiple of 32, so a step that did write a cell origin would be seen.
    SetInt(f, FILMPROP_WIDTH, 0);
    ASSERT_EQ(Call(f, FILMMETHOD_STEP_CELL_X, 1), 0);
    EXPECT_EQ(GetInt(f, FILMPROP_ORIGIN_X), 5);
}

TEST_F(FilmMethodTest, StopAndResumeTheActionsBoundToTheFilm) {
    const int32_t f = AddFilm(FILMTYPE_WORD_IMAGE);
    const int32_t other = AddFilm(FILMTYPE_WORD_IMAGE);
    const int32_t mine = AddAction(), theirs = AddAction();
    // Both Actions get the same program, a wait of 1000 and a loop word, so that they are still
    // playing when the state is read and a stop can come from the method alone. The bound Film is
    // the one difference.
    for (auto [action, target] : {std::pair{mine, f}, std::pair{theirs, other}}) {
        SetActProp(action, ACTPROP_TARGET, &target);
        for (int32_t word : {ACTOP_WAIT, 1000, ACTOP_LOOP})
            CallActMethod(action, ACTMETHOD_APPEND_WORD, &word);
        CallActMethod(action, ACTMETHOD_PLAY, nullptr);
    }
    auto state = [](int32_t action) {
        int32_t s = 0;
        GetActProp(action, ACTPROP_STATE, &s);
        return s;
    };
    ASSERT_EQ(Call(f, FILMMETHOD_STOP_ACTIONS, 0), 0);
    EXPECT_EQ(state(mine), ACTSTATE_STOPPED);
    EXPECT_EQ(state(theirs), ACTSTATE_PLAYING);
    ASSERT_EQ(Call(f, FILMMETHOD_RESUME_ACTIONS, 0), 0);
    EXPECT_EQ(state(mine), ACTSTATE_PLAYING);
}

}  // namespace
