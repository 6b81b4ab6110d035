// A Film's image planes as a host sees them: resizing, and sizes the memory
// cannot hold.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::Bgr;
using qortest::EngineTest;
using qortest::Plane;
using qortest::SetInt;
using qortest::SetPair;

std::pair<int32_t, int32_t> Pair(int32_t film, int32_t prop) {
    // No size is ever negative, so a value the call failed to write shows up as -7 instead of
    // passing for an empty plane.
    int32_t out[2] = {-7, -7};
    EXPECT_EQ(GetFilmProp(film, prop, out), 0);
    return {out[0], out[1]};
}

// Only the bytes that belong to pixels are compared, not the padding at the end of a row. A plane
// of height 0 yields true, so tests that need real memory check for it separately.
bool AllBytes(const PixelBuffer* p, uint8_t value) {
    for (int32_t y = 0; y < p->height; ++y) {
        const uint8_t* row = p->bits + static_cast<size_t>(y) * p->stride;
        for (int32_t x = 0; x < p->width * static_cast<int32_t>(p->bytesPerPixel); ++x) {
            if (row[x] != value) return false;
        }
    }
    return true;
}

using FilmImageTest = EngineTest;

TEST_F(FilmImageTest, ImageSizeGivesBlackPixelsAndTransparentAlphaEvenAtTheSameSize) {
    const int32_t film = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
    ASSERT_EQ(SetPair(film, FILMPROP_IMAGE_SIZE, 5, 4), 0);
    const PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    const PixelBuffer* alpha = Plane(film, FILMPROP_ALPHA);
    ASSERT_NE(pixels->bits, nullptr);
    EXPECT_EQ(pixels->width, 5);
    // Five pixels of three bytes make 15, and the row is padded to 16.
    EXPECT_EQ(pixels->stride, 16u);
    ASSERT_NE(alpha->bits, nullptr);
    EXPECT_EQ(alpha->width, 5);
    EXPECT_EQ(alpha->height, 4);

    const int32_t white = QOR_RGB(255, 255, 255), opaque = 255;
    ASSERT_EQ(CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &white), 0);
    ASSERT_EQ(CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &opaque), 0);
    // Both planes must really hold 0xFF first, or finding zeros after the second resize would
    // prove nothing.
    ASSERT_TRUE(AllBytes(pixels, 0xFF));
    ASSERT_TRUE(AllBytes(alpha, 0xFF));

    // The same size again, so a shortcut for an unchanged size would leave the white pixels in
    // place and fail the checks below.
    ASSERT_EQ(SetPair(film, FILMPROP_IMAGE_SIZE, 5, 4), 0);
    pixels = Plane(film, FILMPROP_PIXELS);
    EXPECT_EQ(pixels->width, 5);
    EXPECT_TRUE(AllBytes(pixels, 0));
    EXPECT_TRUE(AllBytes(alpha, 0));
}

TEST_F(FilmImageTest, ImageAndMaskSizeLeavesTheAlphaPlaneAsItWas) {
    // The alpha plane is made 8 x 4 and filled with 200, a value that neither clearing nor an
    // opaque fill would leave behind.
    const int32_t film = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
    ASSERT_EQ(SetPair(film, FILMPROP_IMAGE_SIZE, 8, 4), 0);
    const int32_t level = 200;
    ASSERT_EQ(CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &level), 0);

    // One call sets the picture and the mask to 16 x 16. The alpha plane keeps its 8 x 4, so code
    // that walks picture and alpha together cannot assume equal sizes.
    ASSERT_EQ(SetPair(film, FILMPROP_IMAGE_MASK_SIZE, 16, 16), 0);
    EXPECT_EQ(Pair(film, FILMPROP_IMAGE_SIZE), std::make_pair(16, 16));
    EXPECT_EQ(Plane(film, FILMPROP_PIXELS)->width, 16);
    EXPECT_EQ(Pair(film, FILMPROP_MASK_SIZE), std::make_pair(16, 16));
    const PixelBuffer* alpha = Plane(film, FILMPROP_ALPHA);
    EXPECT_EQ(alpha->width, 8);
    EXPECT_EQ(alpha->height, 4);
    EXPECT_TRUE(AllBytes(alpha, 200));
}

// Requests far beyond what a plane may hold, on Films of every kind: no
// plane gets memory, every size reads as what is really there, and the
// engine goes on composing and presenting.
TEST_F(FilmImageTest, SizesTheMemoryCannotHoldLeaveEmptyPlanesAndAWorkingEngine) {
    qortest::Display display = qortest::MakeDisplay(32, 32);
    ASSERT_GE(display.film, 0);
    const uint32_t types[] = {FILMTYPE_WORD_IMAGE, FILMTYPE_WORD_ALPHA_IMAGE, FILMTYPE_WORD_ADJUST_IMAGE,
                              FILMTYPE_WORD_TEXT, FILMTYPE_WORD_TRANSPARENT_GROUP};
    // At three bytes per pixel, 60000 x 60000 needs 10.8 billion bytes, more than 32 bits can
    // count. 65535 is the largest value of an unsigned 16-bit number, and its square, 4294836225,
    // still just fits in 32 bits before the bytes per pixel are multiplied in.
    const int32_t huge[][2] = {{60000, 60000}, {65535, 65535}};
    std::vector<int32_t> films;
    for (uint32_t type : types) {
        const int32_t film = AddFilm(type);
        ASSERT_GE(film, 0);
        films.push_back(film);
        SetInt(film, FILMPROP_PARENT, display.film);
        SetPair(film, FILMPROP_POSITION, 16, 16);
        SetPair(film, FILMPROP_SIZE, 16, 16);
        SetPair(film, FILMPROP_IMAGE_SIZE, 16, 16);  // first a real picture, then too much
        for (const auto& size : huge) {
            SCOPED_TRACE(testing::Message() << std::hex << type << std::dec << " " << size[0]);
            // The call reports success although no memory is given, so a host learns of the
            // failure only by reading the size back.
            ASSERT_EQ(SetPair(film, FILMPROP_IMAGE_SIZE, size[0], size[1]), 0);
            ASSERT_EQ(SetPair(film, FILMPROP_MASK_SIZE, size[0], size[1]), 0);
            // The earlier 16 x 16 must not survive: a stale size beside a null plane would send
            // drawing code through memory that is not there.
            EXPECT_EQ(Pair(film, FILMPROP_IMAGE_SIZE), std::make_pair(0, 0));
            EXPECT_EQ(Pair(film, FILMPROP_MASK_SIZE), std::make_pair(0, 0));
            const PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
            EXPECT_EQ(pixels->bits, nullptr);
            EXPECT_EQ(pixels->width, 0);
            EXPECT_EQ(pixels->height, 0);
            // Only types with the alpha bit have an alpha plane to look at.
            if (type & FILMTYPE_ALPHA) {
                EXPECT_EQ(Plane(film, FILMPROP_ALPHA)->bits, nullptr);
                EXPECT_EQ(Plane(film, FILMPROP_ALPHA)->width, 0);
            }
            // The combined property sets picture and mask in one step, so it is checked separately
            // from the two single ones.
            ASSERT_EQ(SetPair(film, FILMPROP_IMAGE_MASK_SIZE, size[0], size[1]), 0);
            EXPECT_EQ(Pair(film, FILMPROP_IMAGE_SIZE), std::make_pair(0, 0));
            EXPECT_EQ(Plane(film, FILMPROP_MASK)->bits, nullptr);
        }
        // Everything that draws into or reads the planes meets planes without memory.
        const int32_t white = QOR_RGB(255, 255, 255), opaque = 255, one = 1;
        // Results are ignored on purpose, since they may differ between the film types. What
        // counts is that every call returns and that the engine still composes afterwards.
        CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &white);
        CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &opaque);
        CallFilmMethod(film, FILMMETHOD_TRIM, nullptr);
        CallFilmMethod(film, FILMMETHOD_TINT, &white);
        CallFilmMethod(film, FILMMETHOD_STEP_CELL_X, &one);
        CallFilmMethod(film, FILMMETHOD_CLEAR_IMAGE, nullptr);
        CallFilmMethod(film, FILMMETHOD_COPY_PIXELS_TO, &display.film);
    }

    // The engine still works: a real picture beside the empty ones is composed and presented.
    const int32_t red = AddFilm(FILMTYPE_WORD_IMAGE);
    ASSERT_GE(red, 0);
    SetInt(red, FILMPROP_PARENT, display.film);
    SetPair(red, FILMPROP_SIZE, 8, 8);
    SetPair(red, FILMPROP_IMAGE_SIZE, 8, 8);
    const int32_t colour = QOR_RGB(255, 0, 0);
    CallFilmMethod(red, FILMMETHOD_FILL_PIXELS, &colour);
    SetPair(red, FILMPROP_POSITION, 4, 4);
    // The empty films are still children of this display, so the redraw has to pass over them to
    // reach the red picture.
    ASSERT_EQ(CallFilmMethod(display.film, FILMMETHOD_REDRAW_NOW, nullptr), 0);
    RunFrames(2);
    // The red picture covers 4 to 11 in both directions, so (5, 5) lies inside it. Bgr lists blue
    // first, which puts the 255 last.
    EXPECT_EQ(qortest::PixelAt(display.dc, 5, 5), (Bgr{0, 0, 255}));
    // This point lies within the 16 x 16 area at (16, 16) where the films without memory are
    // placed. They must leave the display black there.
    EXPECT_EQ(qortest::PixelAt(display.dc, 20, 20), (Bgr{0, 0, 0}));

    // And planes of a size that fits are had again.
    SetPair(films[0], FILMPROP_IMAGE_SIZE, 16, 16);
    // The film that failed before is used again, which shows that a refused size does not spoil it
    // for later ones.
    EXPECT_EQ(Pair(films[0], FILMPROP_IMAGE_SIZE), std::make_pair(16, 16));
    EXPECT_NE(Plane(films[0], FILMPROP_PIXELS)->bits, nullptr);
    QorDeleteDc(display.dc);
}

}  // namespace
