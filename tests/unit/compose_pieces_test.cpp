// A child composed into the part of an area a dirty cover holds gives the
// bytes of one call of its routine per piece, wherever the pieces and the
// area leave the planes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "film/film.h"
#include "film/film_tree.h"
#include "film/invalidation.h"
#include "film/region_cover.h"
#include "render/compose.h"
#include "render/compose_context.h"
#include "render/pixel_buffer.h"
#include "unit_film.h"

namespace {

using qor::Rect;
using qortest::FilmPtr;
using qortest::MakeFilm;

// Every byte of the plane from `seed`, so that a pixel copied from the wrong
// place shows.
void Paint(PixelBuffer& plane, uint32_t seed) {
    for (int32_t y = 0; y < plane.height; ++y) {
        uint8_t* row = qor::PixelAddress(plane, y, 0);
        for (uint32_t i = 0; i < uint32_t(plane.width) * plane.bytesPerPixel; ++i)
            row[i] = static_cast<uint8_t>(seed * 31 + y * 7 + i * 13);
    }
}

std::vector<uint8_t> Bytes(const PixelBuffer& plane) {
    if (!plane.bits) return {};
    const uint8_t* first = plane.bits;
    return {first, first + size_t(plane.stride) * plane.height};
}

// Disjoint pieces by top as the dirty cover gives them: bands of rows, each
// cut into spans with gaps, reaching past the parent's plane on every side.
std::vector<Rect> RandomPieces(std::mt19937& random, Rect reach) {
    std::vector<Rect> pieces;
    for (int32_t top = reach.top; top < reach.bottom;) {
        const int32_t bottom = std::min(reach.bottom, top + 1 + int32_t(random() % 6));
        for (int32_t left = reach.left + int32_t(random() % 4); left < reach.right;) {
            const int32_t right = std::min(reach.right, left + 1 + int32_t(random() % 9));
            pieces.push_back({left, top, right, bottom});
            left = right + 1 + int32_t(random() % 5);
        }
        top = bottom;
    }
    return pieces;
}

struct Scene {
    FilmPtr parent;
    FilmPtr child;
};

Scene MakeScene(uint32_t parentType, Rect childRect, int32_t originX, int32_t originY) {
    Scene s{MakeFilm(parentType, {0, 0, 40, 30}, 40, 30), MakeFilm(FILMTYPE_WORD_IMAGE, childRect, 30, 22)};
    EXPECT_EQ(qor::AttachFilm(s.child.get(), s.parent.get(), FILMATTACH_LAST_CHILD), 0);
    s.child->image.originX = originX;
    s.child->image.originY = originY;
    Paint(s.parent->image.pixels, 1);
    Paint(s.parent->image.alpha, 2);
    Paint(s.child->image.pixels, 3);
    qor::ChooseCompose(s.child.get());
    return s;
}

// One OpaqueCopy per piece within `area`.
void CopyPieceByPiece(Scene& s, const std::vector<Rect>& pieces, const Rect& area) {
    qor::PrepareCompose(s.parent.get(), s.child.get());
    for (Rect piece : pieces) {
        if (qor::RectIntersect(piece, area) != 0) continue;
        qor::Composition().clip = piece;
        s.child->composeRectFunc();
    }
    qor::ResetCompose();
}

void ComposeCoverPart(Scene& s, const std::vector<Rect>& pieces, const Rect& area) {
    qor::RegionCover cover;
    qor::CoverBuild(cover, pieces.data(), static_cast<int32_t>(pieces.size()));
    qor::ComposeCoverPart(s.parent.get(), s.child.get(), cover, area);
    qor::ResetCompose();
}

TEST(ComposeCoverPart, OpaqueCopyOfManyPiecesMatchesOneCallPerPiece) {
    struct Case {
        const char* what;
        uint32_t parentType;
        Rect childRect;
        int32_t originX, originY;
    };
    const Case cases[] = {
        {"display, child inside", FILMTYPE_WORD_DISPLAY, {4, 3, 34, 25}, 0, 0},
        {"display, child off the top left", FILMTYPE_WORD_DISPLAY, {-6, -4, 24, 18}, 0, 0},
        {"display, source origin", FILMTYPE_WORD_DISPLAY, {2, 1, 32, 23}, 5, -3},
        {"transparent group", FILMTYPE_WORD_TRANSPARENT_GROUP, {12, 9, 42, 31}, -2, 4},
    };
    const Rect areas[] = {{-5, -4, 46, 35}, {3, 2, 29, 21}, {-9, 7, 14, 40}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 20; ++trial) {
            const Rect area = areas[trial % std::size(areas)];
            SCOPED_TRACE(testing::Message() << c.what << ", trial " << trial);
            const std::vector<Rect> pieces = RandomPieces(random, {-5, -4, 46, 35});
            Scene byPiece = MakeScene(c.parentType, c.childRect, c.originX, c.originY);
            Scene together = MakeScene(c.parentType, c.childRect, c.originX, c.originY);
            ASSERT_EQ(byPiece.child->composeRectFunc, qor::OpaqueCopy);

            CopyPieceByPiece(byPiece, pieces, area);
            ComposeCoverPart(together, pieces, area);

            EXPECT_EQ(Bytes(together.parent->image.pixels), Bytes(byPiece.parent->image.pixels));
            EXPECT_EQ(Bytes(together.parent->image.alpha), Bytes(byPiece.parent->image.alpha));
        }
    }
}

// A child whose pixels are the parent's own memory is copied piece by piece,
// as the plain path would, overlap and all.
TEST(ComposeCoverPart, OpaqueCopyFromTheParentsOwnPixels) {
    std::mt19937 random(11);
    const std::vector<Rect> pieces = RandomPieces(random, {0, 0, 40, 30});
    const Rect area{0, 0, 40, 30};
    std::vector<uint8_t> results[2];
    for (int together = 0; together < 2; ++together) {
        Scene s = MakeScene(FILMTYPE_WORD_DISPLAY, {3, 2, 33, 24}, 0, 0);
        PixelBuffer& pixels = s.child->image.pixels;
        const PixelBuffer own = pixels;
        pixels = s.parent->image.pixels;
        if (together) {
            ComposeCoverPart(s, pieces, area);
        } else {
            CopyPieceByPiece(s, pieces, area);
        }
        results[together] = Bytes(s.parent->image.pixels);
        pixels = own;
    }
    EXPECT_EQ(results[1], results[0]);
}

}  // namespace
