// The banded cover of a list of disjoint rectangles: exact bands for the edge
// cases, and random lists (scattered rectangles and fragmented dirty lists)
// checked against a bitmap of their union, with the pieces it cuts for an
// area.
#include "film/region_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "film/rect.h"
#include "film/region.h"

namespace {

using qor::CoverBand;
using qor::CoverSpan;
using qor::Rect;
using qor::RegionCover;

// A band as top, bottom, then left, right of each span; compares and prints in gtest.
using Band = std::vector<int32_t>;

// Flattens the cover for comparison. The spans of the bands sit in one shared array, and a band
// owns the slice that starts at `first` and holds `count` entries. A band over rows 0 to 2 with
// spans 0 to 3 and 5 to 8 becomes {0, 2, 0, 3, 5, 8}.
std::vector<Band> Bands(const RegionCover& cover) {
    std::vector<Band> out;
    for (const CoverBand& b : cover.bands) {
        Band band{b.top, b.bottom};
        for (int32_t i = b.first; i < b.first + b.count; ++i) {
            band.push_back(cover.spans[i].left);
            band.push_back(cover.spans[i].right);
        }
        out.push_back(band);
    }
    return out;
}

// Builds into a fresh cover, so a case can't see anything left by the one before it. Reuse of a
// cover is tested separately.
std::vector<Band> BandsOf(const std::vector<Rect>& rects) {
    RegionCover cover;
    qor::CoverBuild(cover, rects.data(), static_cast<int32_t>(rects.size()));
    return Bands(cover);
}

TEST(RegionCoverTest, EdgeCases) {
    // The expected bands run from top to bottom and the spans from left to right, whatever order
    // the rectangles come in. In "a corner cut out", rows 2 to 6 meet three rectangles with
    // columns 0 to 2, 6 to 8 and 2 to 6, which join into the one span 0 to 8. The extreme case has
    // a width and a height of 2^32 - 1, more than int32_t can hold, so edges have to be compared
    // rather than subtracted in 32 bits.
    const struct {
        const char* what;
        std::vector<Rect> rects;
        std::vector<Band> bands;
    } cases[] = {
        {"nothing", {}, {}},
        {"only empty rectangles", {{5, 5, 5, 9}, {3, 4, 8, 2}}, {}},
        {"one rectangle", {{2, 3, 7, 9}}, {{3, 9, 2, 7}}},
        {"a corner cut out",
         {{0, 0, 6, 2}, {0, 2, 2, 6}, {2, 6, 8, 8}, {6, 2, 8, 6}, {2, 2, 6, 6}},
         {{0, 2, 0, 6}, {2, 6, 0, 8}, {6, 8, 2, 8}}},
        {"touching side by side: one span", {{0, 0, 4, 5}, {4, 0, 9, 5}}, {{0, 5, 0, 9}}},
        {"touching one above the other: one band", {{1, 0, 6, 2}, {1, 2, 6, 7}}, {{0, 7, 1, 6}}},
        {"stacked with different widths", {{1, 0, 6, 2}, {0, 2, 6, 7}}, {{0, 2, 1, 6}, {2, 7, 0, 6}}},
        {"a gap between rows stays a gap", {{0, 0, 3, 2}, {0, 4, 3, 6}}, {{0, 2, 0, 3}, {4, 6, 0, 3}}},
        {"a gap between columns stays a gap", {{0, 0, 3, 2}, {5, 0, 8, 2}}, {{0, 2, 0, 3, 5, 8}}},
        {"one row", {{7, 4, 9, 5}, {0, 4, 3, 5}, {3, 4, 5, 5}}, {{4, 5, 0, 5, 7, 9}}},
        {"one column", {{3, 6, 4, 9}, {3, 0, 4, 2}, {3, 2, 4, 6}}, {{0, 9, 3, 4}}},
        {"an L split into pieces joins again",
         {{0, 0, 2, 3}, {2, 0, 5, 1}, {2, 1, 5, 3}, {0, 3, 2, 5}},
         {{0, 3, 0, 5}, {3, 5, 0, 2}}},
        {"a ring around a hole",
         {{0, 0, 6, 1}, {0, 1, 1, 5}, {5, 1, 6, 5}, {0, 5, 6, 6}},
         {{0, 1, 0, 6}, {1, 5, 0, 1, 5, 6}, {5, 6, 0, 6}}},
        {"extreme coordinates",
         {{INT32_MIN, INT32_MIN, 0, INT32_MAX}, {0, INT32_MIN, INT32_MAX, INT32_MAX}},
         {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}}},
    };
    for (const auto& c : cases) EXPECT_EQ(BandsOf(c.rects), c.bands) << c.what;
}

// Goes from three rectangles to one and then to none, so that each build has fewer bands to write
// than the last. A band or span left over from the longer list would show up in the comparison.
TEST(RegionCoverTest, BuildingAgainForgetsTheLastList) {
    RegionCover cover;
    const Rect many[] = {{0, 0, 4, 4}, {6, 1, 9, 3}, {0, 8, 2, 9}};
    qor::CoverBuild(cover, many, 3);
    const Rect one{3, 3, 5, 5};
    qor::CoverBuild(cover, &one, 1);
    EXPECT_EQ(Bands(cover), (std::vector<Band>{{3, 5, 3, 5}}));
    // A null pointer with a count of 0 is a valid list. It must leave no bands, an area of 0 and
    // empty bounds.
    qor::CoverBuild(cover, nullptr, 0);
    EXPECT_TRUE(cover.bands.empty());
    EXPECT_EQ(qor::CoverArea(cover), 0);
    EXPECT_TRUE(qor::RectIsEmpty(qor::CoverBounds(cover)));
}

using Box = std::array<int32_t, 4>;  // left, top, right, bottom

// Cuts the cover for one area and returns the pieces in sorted order, so the tests don't depend on
// the order in which CoverPieces emits them. Boxes compare by left first, then top, which is why
// {0, 5, 6, 6} comes before {5, 1, 6, 5} in the ring case.
std::vector<Box> PiecesOf(const std::vector<Rect>& rects, const Rect& area) {
    RegionCover cover;
    qor::CoverBuild(cover, rects.data(), static_cast<int32_t>(rects.size()));
    std::vector<Rect> pieces;
    qor::CoverPieces(cover, area, pieces);
    std::vector<Box> out;
    for (const Rect& r : pieces) out.push_back({r.left, r.top, r.right, r.bottom});
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RegionCoverTest, PiecesStackAcrossBands) {
    const Rect everything{-50, -50, 50, 50};
    // In the first case the neighbour at columns 10 to 12 starts at row 3 and ends at row 5, so
    // the cover has bands 0 to 3, 3 to 5 and 5 to 10. The column 0 to 4 runs through the three of
    // them and must come back as one piece. In "an area across an edge", rows 4 to 6 and 6 to 8
    // come from different bands but are both cut to columns 4 to 8, so they join as well.
    const struct {
        const char* what;
        std::vector<Rect> rects;
        Rect area;
        std::vector<Box> pieces;
    } cases[] = {
        {"a column cut into bands by its neighbour is one piece",
         {{0, 0, 4, 10}, {10, 3, 12, 5}},
         everything,
         {{0, 0, 4, 10}, {10, 3, 12, 5}}},
        {"an area inside the union is itself",
         {{0, 0, 6, 6}, {6, 2, 8, 8}, {2, 6, 6, 8}},
         {1, 3, 7, 5},
         {{1, 3, 7, 5}}},
        {"an area across an edge",
         {{0, 0, 6, 6}, {6, 2, 8, 8}, {2, 6, 6, 8}},
         {4, 4, 10, 10},
         {{4, 4, 8, 8}}},
        {"an area that misses", {{0, 0, 6, 6}}, {6, 0, 9, 6}, {}},
        {"an empty area", {{0, 0, 6, 6}}, {3, 3, 3, 5}, {}},
        {"a ring around a hole",
         {{0, 0, 6, 1}, {0, 1, 1, 5}, {5, 1, 6, 5}, {0, 5, 6, 6}},
         everything,
         {{0, 0, 6, 1}, {0, 1, 1, 5}, {0, 5, 6, 6}, {5, 1, 6, 5}}},
        {"rows apart are pieces apart",
         {{0, 0, 3, 2}, {0, 4, 3, 6}},
         everything,
         {{0, 0, 3, 2}, {0, 4, 3, 6}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PiecesOf(c.rects, c.area), c.pieces) << c.what;
}

constexpr int32_t kW = 40, kH = 30;
using Bitmap = std::array<std::array<int32_t, kW>, kH>;

// Adds `by` to the pixels of `r` instead of setting a flag, so a pixel painted twice reads 2 and
// an overlap can be told from a single cover. Parts outside the bitmap are clipped, and an empty
// or inverted rectangle paints nothing.
void Paint(Bitmap& map, const Rect& r, int32_t by) {
    for (int32_t y = std::max(0, r.top); y < std::min(kH, r.bottom); ++y)
        for (int32_t x = std::max(0, r.left); x < std::min(kW, r.right); ++x) map[y][x] += by;
}

// Where the pixels of the bitmap lie in the cover's coordinates: each column
// `width` columns wide and each row `height` rows high, the bitmap's origin
// at (x, y). Wide columns make rows of many words, tall rows blocks of many
// rows, and origins far from 0 edges near the ends of the coordinates.
struct Stretch {
    // The defaults map a bitmap pixel to the same pixel of the cover, so a check without a stretch
    // compares the two directly.
    int32_t width = 1;
    int32_t height = 1;
    int32_t x = 0;
    int32_t y = 0;
};

// Maps bitmap edges to cover edges. The result must fit in int32_t, and the far origins in
// kStretches leave just enough room for edges 3 pixels outside the bitmap. With width 7 and x =
// INT32_MIN + 21, an edge at -3 lands exactly on INT32_MIN; with height 2 and y = INT32_MAX - 66,
// an edge at kH + 3 = 33 lands on INT32_MAX.
Rect Grow(const Rect& r, const Stretch& s) {
    return {r.left * s.width + s.x, r.top * s.height + s.y, r.right * s.width + s.x,
            r.bottom * s.height + s.y};
}
// Undoes Grow, and fails the test if an edge does not fall on a pixel boundary of the stretched
// bitmap.
Rect Shrink(const Rect& r, const Stretch& s) {
    const Rect at{r.left - s.x, r.top - s.y, r.right - s.x, r.bottom - s.y};
    // Checked before the division, which truncates and would hide an edge that is off by less than
    // one stretched pixel.
    EXPECT_TRUE(at.left % s.width == 0 && at.right % s.width == 0 && at.top % s.height == 0 &&
                at.bottom % s.height == 0)
        << "an edge between the pixels of the bitmap";
    return {at.left / s.width, at.top / s.height, at.right / s.width, at.bottom / s.height};
}

// The stretches the random tests go through in turn.
const Stretch kStretches[] = {
    {},
    {1, 997, 0, 0},
    {997, 1, 0, 0},
    {7, 2, INT32_MIN + 7 * 3, INT32_MAX - 2 * (kH + 3)},
    {61, 3, INT32_MIN + 61 * 3, INT32_MAX - 3 * (kH + 3)},
    {1, 1, INT32_MAX - (kW + 3), INT32_MIN + 3},
};

// The cover is in canonical form and covers exactly the union once; its
// area, bounds and the pieces it cuts for any area agree with the bitmap,
// whose pixels are stretched as `stretch` says.
void ExpectCoverOf(const RegionCover& cover, const Bitmap& model, std::mt19937& rng,
                   const Stretch& stretch = {}) {
    // Counts how many spans cover each pixel; the comparison below demands exactly 1 or 0.
    Bitmap covered{};
    int64_t pixels = 0;
    // Starts inverted, so the first union replaces it with that pixel and later ones grow it.
    Rect bounds{kW, kH, 0, 0};
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            if (model[y][x] > 0) {
                ++pixels;
                qor::RectUnion(bounds, {x, y, x + 1, y + 1});
            }
    for (size_t b = 0; b < cover.bands.size(); ++b) {
        const CoverBand& band = cover.bands[b];
        ASSERT_LT(band.top, band.bottom);
        ASSERT_GT(band.count, 0);
        if (b > 0) {
            const CoverBand& above = cover.bands[b - 1];
            // Bands must come from top to bottom without overlap. They may touch, but then their
            // spans have to differ, which the next check enforces.
            ASSERT_LE(above.bottom, band.top) << "bands overlap";
            if (above.bottom == band.top) {
                const bool same =
                    above.count == band.count &&
                    std::equal(&cover.spans[above.first], &cover.spans[above.first] + above.count,
                               &cover.spans[band.first], [](const CoverSpan& a, const CoverSpan& c) {
                                   return a.left == c.left && a.right == c.right;
                               });
                ASSERT_FALSE(same) << "touching bands with the same spans are one band";
            }
        }
        for (int32_t i = band.first; i < band.first + band.count; ++i) {
            ASSERT_LT(cover.spans[i].left, cover.spans[i].right);
            if (i > band.first) {
                // Strictly less, because touching spans have to be merged: 0 to 4 and 4 to 9 must
                // be stored as 0 to 9.
                ASSERT_LT(cover.spans[i - 1].right, cover.spans[i].left) << "spans touch or overlap";
            }
            Paint(covered,
                  Shrink({cover.spans[i].left, band.top, cover.spans[i].right, band.bottom}, stretch), 1);
        }
    }
    // The model may hold counts above 1 where the input rectangles overlap, so it is reduced to
    // covered or not. The cover's own count is taken as it is, and a 2 there fails.
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            ASSERT_EQ(covered[y][x], model[y][x] > 0 ? 1 : 0) << "pixel (" << x << ", " << y << ")";
    // One bitmap pixel stands for width * height units of the cover. `pixels` is 64 bits wide and
    // comes first, so the whole product is computed in 64 bits.
    EXPECT_EQ(qor::CoverArea(cover), pixels * stretch.width * stretch.height);
    // With nothing painted, `bounds` is still the inverted start value and is no expected result.
    if (pixels > 0) {
        const Rect got = Shrink(qor::CoverBounds(cover), stretch);
        EXPECT_EQ((std::array{got.left, got.top, got.right, got.bottom}),
                  (std::array{bounds.left, bounds.top, bounds.right, bounds.bottom}));
    }

    // The probes reach 3 pixels past the bitmap on each side, the margin the far stretches leave
    // room for. The corners are drawn independently, so some areas are empty or inverted.
    std::uniform_int_distribution<int32_t> x(-3, kW + 3), y(-3, kH + 3);
    for (int probe = 0; probe < 20; ++probe) {
        const Rect area{x(rng), y(rng), x(rng), y(rng)};
        SCOPED_TRACE(testing::Message() << "area " << area.left << ", " << area.top << ", " << area.right
                                        << ", " << area.bottom);
        std::vector<Rect> pieces{{-100, -100, -99, -99}};  // appended to, not replaced
        qor::CoverPieces(cover, Grow(area, stretch), pieces);
        ASSERT_EQ(pieces.front().left, -100);
        // The sentinel has shown that CoverPieces kept what was in the vector. It is removed
        // because it is not on the stretched grid and is no piece of this area.
        pieces.erase(pieces.begin());
        for (Rect& piece : pieces) piece = Shrink(piece, stretch);
        Bitmap met{};
        for (const Rect& piece : pieces) {
            // RectIntersect writes its result into the first argument, so it works on a copy. If
            // the copy comes back unchanged, the piece lay wholly inside the area.
            Rect inside = piece;
            ASSERT_EQ(qor::RectIntersect(inside, area), 0) << "empty piece, or one outside the area";
            ASSERT_TRUE(inside.left == piece.left && inside.top == piece.top && inside.right == piece.right &&
                        inside.bottom == piece.bottom)
                << "piece sticks out of the area";
            Paint(met, piece, 1);
            // The inner loop also meets the piece itself. That does no harm, since the piece was
            // just shown to be non-empty and its top can't equal its own bottom.
            for (const Rect& other : pieces)
                ASSERT_FALSE(other.left == piece.left && other.right == piece.right &&
                             other.top == piece.bottom)
                    << "a piece with the same columns right below another is part of it";
        }
        // Stays true only if no pixel of the area is uncovered. An empty area starts as false,
        // because it should give no piece at all.
        bool whole = !qor::RectIsEmpty(area);
        for (int32_t py = 0; py < kH; ++py)
            for (int32_t px = 0; px < kW; ++px) {
                const bool inArea = px >= area.left && px < area.right && py >= area.top && py < area.bottom;
                ASSERT_EQ(met[py][px], inArea && model[py][px] > 0 ? 1 : 0)
                    << "pixel (" << px << ", " << py << ")";
                if (inArea && model[py][px] == 0) whole = false;
            }
        // The loop above looks only at pixels of the bitmap. An area from -3 to 5 could seem
        // filled although the union has nothing left of 0, so areas that stick out are excluded.
        if (whole && area.left >= 0 && area.top >= 0 && area.right <= kW && area.bottom <= kH) {
            EXPECT_EQ(pieces.size(), 1u) << "an area the union fills whole is one piece";
        }
    }
}

// Scattered rectangles, some touching, also stretched: with tall rows the
// cover's index of rows has blocks of many rows whose edges fall inside bands.
TEST(RegionCoverTest, RandomRectanglesMatchTheBitmapOfTheirUnion) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> x(0, kW), y(0, kH), count(0, 40);
    RegionCover cover;  // built again each round: the reused buffers must not leak into the next
    for (int round = 0; round < 800; ++round) {
        // The six stretches take turns, so over 800 rounds each one is used 133 or 134 times.
        const Stretch& stretch = kStretches[round % std::size(kStretches)];
        std::vector<Rect> rects;
        Bitmap model{};
        // Counts attempts rather than rectangles: a candidate that meets an earlier one is
        // dropped, which keeps the list disjoint.
        for (int32_t tries = count(rng); tries > 0; --tries) {
            const int32_t l = x(rng), t = y(rng);
            // Right and bottom are drawn from `l` and `t` upwards, so rectangles without width or
            // height occur too.
            const Rect r{l, t, std::uniform_int_distribution<int32_t>(l, kW)(rng),
                         std::uniform_int_distribution<int32_t>(t, kH)(rng)};
            const bool meets = std::any_of(rects.begin(), rects.end(), [&](const Rect& other) {
                // The list holds stretched rectangles, so each is shrunk back before it is
                // compared with the unstretched candidate.
                Rect meet = Shrink(other, stretch);
                return qor::RectIntersect(meet, r) == 0;
            });
            if (meets) continue;
            Paint(model, r, 1);
            rects.push_back(Grow(r, stretch));
        }
        qor::CoverBuild(cover, rects.data(), static_cast<int32_t>(rects.size()));
        SCOPED_TRACE(round);
        ExpectCoverOf(cover, model, rng, stretch);
    }
}

// The lists composition meets: disjoint pieces from a dirty list, fragmented
// by many overlapping additions.
TEST(RegionCoverTest, FragmentedDirtyListsMatchTheBitmap) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> x(-6, kW), y(-6, kH), side(1, 12);
    RegionCover cover;
    for (int round = 0; round < 200; ++round) {
        qor::RegionList list;
        qor::RegionInit(list);
        Bitmap model{};
        // Runs through list lengths from 1 to 40 additions, five rounds of each.
        const int32_t additions = 1 + round % 40;
        for (int32_t i = 0; i < additions; ++i) {
            const int32_t l = x(rng), t = y(rng);
            // Corners can lie outside the owner. RegionAdd clips to its size of kW by kH and Paint
            // clips to the same pixels, so the list and the model stay in step.
            const Rect r{l, t, l + side(rng), t + side(rng)};
            qor::RegionAdd(list, r, {0, 0, kW, kH});
            Paint(model, r, 1);
        }
        qor::CoverBuild(cover, qor::RegionRects(list), qor::RegionCount(list));
        SCOPED_TRACE(round);
        ExpectCoverOf(cover, model, rng);
        // Reached even if a check failed, since an ASSERT inside ExpectCoverOf returns only from
        // that function.
        qor::RegionDestroy(list);
    }
}

// Rectangles as a dirty region records them before working out its list:
// overlapping, repeated, nested, now and then one over the whole bitmap, in
// two groups that overlap each other, also stretched.
TEST(RegionCoverTest, OverlappingRectanglesMatchTheBitmapOfTheirUnion) {
    std::mt19937 rng(23);
    std::uniform_int_distribution<int32_t> x(0, kW), y(0, kH), side(0, 16), count(0, 60);
    RegionCover cover;
    for (int round = 0; round < 800; ++round) {
        const Stretch& stretch = kStretches[round % std::size(kStretches)];
        std::vector<Rect> first, second;
        Bitmap model{};
        for (int32_t n = count(rng); n > 0; --n) {
            const int32_t l = x(rng), t = y(rng);
            Rect r{l, t, std::min(l + side(rng), kW), std::min(t + side(rng), kH)};
            // The parity of `n` deals the rectangles out to the two lists in turn, so the lists
            // mix over the whole bitmap.
            auto& group = n % 2 ? first : second;
            if (n % 7 == 0 && !group.empty()) r = Shrink(group.back(), stretch);  // the same again
            if (n % 5 == 0 && !group.empty()) {                                   // inside the one before
                r = Shrink(group.back(), stretch);
                // Moves three sides in by one and keeps the bottom. A narrow rectangle may turn
                // inverted, such as columns 4 to 5 becoming 5 to 4; it then counts as empty. When
                // `n` is a multiple of both 5 and 7, this result replaces the plain copy.
                r = {r.left + 1, r.top + 1, r.right - 1, r.bottom};
            }
            if (n == 1 && round % 11 == 3) r = {0, 0, kW, kH};  // one huge among the small
            Paint(model, r, 1);
            group.push_back(Grow(r, stretch));
        }
        qor::CoverBuild(cover, {first, second});
        SCOPED_TRACE(round);
        ExpectCoverOf(cover, model, rng, stretch);
        // An area that was itself given is dirty whole: one piece, itself.
        for (const auto* group : {&first, &second}) {
            for (const Rect& r : *group) {
                // An empty or inverted rectangle adds nothing to the union, so it can't be
                // expected back as a piece.
                if (qor::RectIsEmpty(r)) continue;
                std::vector<Rect> pieces;
                // The stored rectangles are already stretched, so they serve directly as areas in
                // the cover's coordinates.
                qor::CoverPieces(cover, r, pieces);
                ASSERT_EQ(pieces.size(), 1u);
                EXPECT_TRUE(pieces[0].left == r.left && pieces[0].top == r.top &&
                            pieces[0].right == r.right && pieces[0].bottom == r.bottom);
            }
        }
    }
}

}  // namespace
