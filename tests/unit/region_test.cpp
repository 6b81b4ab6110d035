// Rectangle operations and the dirty-region list: exact resulting lists for
// the edge cases, a randomised check against a bitmap model, and long lists
// against the plain pass.
#include "film/region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "film/rect.h"
#include "film/region_store.h"
#include "region_checks.h"

namespace {

using namespace regioncheck;

TEST(RectTest, Operations) {
    Rect r{0, 0, 10, 10};
    // RectIntersect overwrites its first argument and returns 0 for a non-empty overlap, -1 for an
    // empty one. Here the larger left is 20 and the smaller right is 10, so r ends up inverted and
    // has to be set again before the next check.
    EXPECT_EQ(qor::RectIntersect(r, {20, 20, 30, 30}), -1);
    EXPECT_EQ(B(r), (Box{20, 20, 10, 10})) << "dst holds the empty result";
    r = {0, 0, 10, 10};
    EXPECT_EQ(qor::RectIntersect(r, {5, -5, 15, 5}), 0);
    EXPECT_EQ(B(r), (Box{5, 0, 10, 5}));
    r = {0, 0, 10, 10};
    EXPECT_EQ(qor::RectIntersect(r, {10, 0, 20, 10}), -1) << "touching rectangles share no pixel";

    Rect inverted{640, 480, 0, 0};
    // The smaller left and top are 10 and 20, the larger right and bottom 30 and 40, so the
    // inverted start contributes nothing to the result.
    EXPECT_EQ(qor::RectUnion(inverted, {10, 20, 30, 40}), 0);
    EXPECT_EQ(B(inverted), (Box{10, 20, 30, 40})) << "the inverted area is the empty start of a bounding box";
    Rect a{0, 0, 10, 10};
    EXPECT_EQ(qor::RectUnion(a, {20, 5, 30, 30}), 0);
    // The union is a bounding box: it also takes in the gap between x = 10 and x = 20, which
    // neither rectangle covers.
    EXPECT_EQ(B(a), (Box{0, 0, 30, 30}));

    // Extreme coordinates compare without overflowing.
    EXPECT_FALSE(qor::RectIsEmpty({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));
    // A width computed as right - left would wrap in 32 bits, to -1 for the full-range rectangle
    // and to 1 for this inverted one, and give the wrong answer both times.
    EXPECT_TRUE(qor::RectIsEmpty({INT32_MAX, 0, INT32_MIN, 10}));
}

// The code is a set of bits, one for each side of N that does not pass the same side of E: 1 left,
// 2 right, 4 top, 8 bottom. Equal sides count as not passing, so an equal rectangle gives 15. N
// sticking out at the bottom alone gives 15 - 8 = 7, and 16 stands for no shared pixel.
TEST(RectTest, Classify) {
    const Rect e{10, 10, 20, 20};
    const struct {
        Rect n;
        int32_t code;
    } cases[] = {
        {{20, 10, 30, 20}, 16},  // touching on the right
        {{0, 0, 10, 30}, 16},    // touching on the left
        {{12, 12, 18, 18}, 15},  // inside
        {{10, 10, 20, 20}, 15},  // equal
        {{5, 5, 25, 25}, 0},     // E strictly inside N
        {{12, 12, 18, 25}, 7},   // sticks out at the bottom
        {{12, 5, 18, 18}, 11},   // top
        {{12, 12, 25, 18}, 13},  // right
        {{5, 12, 18, 18}, 14},   // left
        {{12, 5, 18, 25}, 3},    // vertical band
        {{5, 12, 25, 18}, 12},   // horizontal band
        {{15, 15, 25, 25}, 5},   // bottom-right corner
        {{5, 5, 15, 15}, 10},    // top-left corner
        {{15, 5, 25, 25}, 1},    // right side, whole height
    };
    for (const auto& c : cases)
        EXPECT_EQ(qor::RectClassify(c.n, e), c.code) << ::testing::PrintToString(B(c.n));
}

TEST(RegionTest, InsertionGivesExactLists) {
    const struct {
        std::string name;
        // Clipping uses {0, 0, width, height} of this rectangle, so {100, 100, 110, 120} acts as
        // {0, 0, 10, 20}.
        Box bounds;
        std::vector<Box> added;
        // Compared element by element, so a list that covers the same pixels with other pieces or
        // in another order fails.
        std::vector<Box> expected;
    } cases[] = {
        {"outside the owner", {0, 0, 20, 20}, {{0, 0, 5, 5}, {25, 0, 30, 5}, {-9, -9, 0, 5}}, {{0, 0, 5, 5}}},
        {"no width or height", {0, 0, 20, 20}, {{5, 5, 5, 10}, {5, 5, 10, 5}, {8, 8, 2, 12}}, {}},
        {"owner of zero width", {7, 0, 7, 20}, {{0, 0, 10, 10}}, {}},
        {"only the size of bounds counts", {100, 100, 110, 120}, {{5, 5, 15, 15}}, {{5, 5, 10, 15}}},
        {"partly outside is clipped", {0, 0, 20, 20}, {{-5, -5, 5, 5}}, {{0, 0, 5, 5}}},
        {"same rectangle twice", {0, 0, 20, 20}, {{2, 3, 9, 8}, {2, 3, 9, 8}}, {{2, 3, 9, 8}}},
        {"whole area replaces everything",
         {0, 0, 20, 20},
         {{0, 0, 5, 5}, {10, 10, 15, 15}, {2, 12, 4, 18}, {-1, -1, 25, 25}},
         {{0, 0, 20, 20}}},
        {"touching is not merged",
         {0, 0, 20, 20},
         {{0, 0, 10, 10}, {10, 0, 20, 10}},
         {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"corner overlap splits the old one",
         {0, 0, 20, 20},
         {{0, 0, 10, 10}, {5, 5, 15, 15}},
         {{0, 0, 10, 5}, {0, 5, 5, 10}, {5, 5, 15, 15}}},
        {"clipped new rectangle covers a side",
         {0, 0, 20, 20},
         {{0, 0, 10, 10}, {5, -5, 15, 15}},
         {{0, 0, 5, 10}, {5, 0, 15, 15}}},
        {"remainder stays above its own bottom",
         {0, 0, 20, 20},
         {{0, 5, 10, 10}, {5, 0, 15, 15}},
         {{0, 5, 5, 10}, {5, 0, 15, 15}}},
        {"vertical band",
         {0, 0, 20, 20},
         {{0, 5, 10, 10}, {2, 0, 4, 20}},
         {{0, 5, 2, 10}, {4, 5, 10, 10}, {2, 0, 4, 20}}},
        {"horizontal band",
         {0, 0, 20, 20},
         {{5, 0, 10, 10}, {0, 2, 20, 4}},
         {{5, 0, 10, 2}, {5, 4, 10, 10}, {0, 2, 20, 4}}},
        {"shared top edge is no band",
         {0, 0, 20, 20},
         {{0, 0, 10, 10}, {2, 0, 4, 20}},
         {{0, 0, 10, 10}, {2, 10, 4, 20}}},
        {"sticks out at the bottom",
         {0, 0, 20, 20},
         {{0, 0, 10, 10}, {2, 2, 8, 12}},
         {{0, 0, 10, 10}, {2, 10, 8, 12}}},
        {"sticks out at the top",
         {0, 0, 20, 20},
         {{0, 5, 10, 15}, {2, 2, 8, 10}},
         {{0, 5, 10, 15}, {2, 2, 8, 5}}},
        {"sticks out on the right",
         {0, 0, 20, 20},
         {{0, 0, 10, 10}, {5, 2, 15, 8}},
         {{0, 0, 10, 10}, {10, 2, 15, 8}}},
        {"sticks out on the left",
         {0, 0, 20, 20},
         {{5, 0, 15, 10}, {0, 2, 8, 8}},
         {{5, 0, 15, 10}, {0, 2, 5, 8}}},
        {"covered by a later rectangle abandons the pass",
         {0, 0, 40, 20},
         {{0, 0, 10, 10}, {20, 0, 30, 10}, {22, 2, 24, 4}},
         {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"trimmed, then covered: nothing changes",
         {0, 0, 40, 20},
         {{0, 0, 10, 10}, {10, 0, 20, 10}, {5, 2, 15, 8}},
         {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"pieces keep the old order, new one last",
         {0, 0, 20, 20},
         {{0, 0, 10, 10}, {10, 0, 20, 10}, {5, 5, 15, 15}},
         {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 0, 20, 5}, {15, 5, 20, 10}, {5, 5, 15, 15}}},
        {"old rectangle strictly inside is dropped",
         {0, 0, 20, 20},
         {{0, 0, 2, 2}, {5, 5, 6, 6}, {4, 4, 8, 8}},
         {{0, 0, 2, 2}, {4, 4, 8, 8}}},
    };
    for (const auto& c : cases) {
        Region region;
        // RegionAdd has to return 0 also when it stores nothing, as for a rectangle outside the
        // owner or one without area.
        for (const Box& b : c.added) EXPECT_EQ(qor::RegionAdd(region.list, R(b), R(c.bounds)), 0);
        EXPECT_EQ(Contents(region.list), c.expected) << c.name;
    }
}

// The grid of an owner at the 32-bit limit covers it, its size rounded up
// without overflowing.
TEST(RegionTest, TheGridCoversTheLargestOwner) {
    qor::RegionStore store;
    qor::StoreReset(store, INT32_MAX, INT32_MAX);
    // INT32_MAX is odd, so with cells wider than one pixel the covered width is at least 2^31. The
    // count is widened before the shift because that no longer fits in 32 bits.
    EXPECT_GE(int64_t{store.columns} << store.cellShift, INT32_MAX);
    EXPECT_GE(int64_t{store.rows} << store.cellShift, INT32_MAX);
}

TEST(RegionTest, GetRectOutOfRangeReadsZero) {
    Region region;
    qor::RegionAdd(region.list, {1, 2, 3, 4}, {0, 0, 10, 10});
    for (int32_t i : {-1, 1, INT32_MAX}) {
        // Filled with nines so that the zeros below prove RegionGetRect wrote the output for a bad
        // index. With one rectangle stored, index 1 is the first one past the end.
        Rect r{9, 9, 9, 9};
        qor::RegionGetRect(region.list, i, r);
        EXPECT_EQ(B(r), (Box{0, 0, 0, 0})) << i;
    }
    qor::RegionClear(region.list);
    EXPECT_EQ(qor::RegionCount(region.list), 0);
    EXPECT_EQ(region.list.rects, nullptr);
}

TEST(RegionTest, AddListShiftsAndClips) {
    Region child, parent;
    qor::RegionAdd(child.list, {0, 0, 4, 4}, {0, 0, 10, 10});
    qor::RegionAdd(child.list, {6, 6, 10, 10}, {0, 0, 10, 10});
    // Only the left and top of the offset count; the parent clips to its size.
    qor::RegionAddList(parent.list, child.list, {8, -2, 1000, 1000}, {50, 50, 62, 62});
    // The offset turns the child's rectangles into {8, -2, 12, 2} and {14, 4, 18, 8}. In a 12 by
    // 12 parent the first loses its top two rows and the second lies wholly outside.
    EXPECT_EQ(Contents(parent.list), (std::vector<Box>{{8, 0, 12, 2}}));

    // A list added to itself reads each rectangle as it stands.
    qor::RegionAddList(child.list, child.list, {2, 0, 0, 0}, {0, 0, 10, 10});
    // The first rectangle shifts to {2, 0, 6, 4} and is trimmed against itself to {4, 0, 6, 4};
    // the second shifts and clips to {8, 6, 10, 10}, already covered. The appended piece is not
    // shifted in turn, or {6, 0, 8, 4} would follow.
    EXPECT_EQ(Contents(child.list), (std::vector<Box>{{0, 0, 4, 4}, {6, 6, 10, 10}, {4, 0, 6, 4}}));
}

// Random insertions on a small owner: after each one the list is non-empty
// rectangles, inside the owner, pairwise disjoint, whose union is exactly
// every pixel added so far.
TEST(RegionTest, RandomInsertionsMatchBitmapModel) {
    constexpr int32_t kW = 16, kH = 12;
    std::mt19937 rng(20240611);
    // The range passes the owner on every side, and the four coordinates are drawn independently,
    // so inverted and empty rectangles come up too. Those leave both the list and the model
    // unchanged.
    std::uniform_int_distribution<int32_t> coord(-4, 19);
    for (int round = 0; round < 300; ++round) {
        Region region;
        bool model[kH][kW] = {};
        for (int step = 0; step < 30; ++step) {
            const Rect r{coord(rng), coord(rng), coord(rng), coord(rng)};
            qor::RegionAdd(region.list, r, {3, 3, 3 + kW, 3 + kH});
            for (int32_t y = std::max(0, r.top); y < std::min(kH, r.bottom); ++y)
                for (int32_t x = std::max(0, r.left); x < std::min(kW, r.right); ++x) model[y][x] = true;

            // Counts instead of flags, so a pixel held by two stored rectangles shows up as 2 and
            // breaks the test for disjointness.
            int covered[kH][kW] = {};
            const auto list = Contents(region.list);
            for (const Box& b : list) {
                ASSERT_TRUE(b[0] < b[2] && b[1] < b[3]) << "empty rectangle stored";
                // These bounds must hold before the loops below use the coordinates as indices
                // into covered.
                ASSERT_TRUE(b[0] >= 0 && b[1] >= 0 && b[2] <= kW && b[3] <= kH) << "outside the owner";
                for (int32_t y = b[1]; y < b[3]; ++y)
                    for (int32_t x = b[0]; x < b[2]; ++x) ++covered[y][x];
            }
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x)
                    ASSERT_EQ(covered[y][x], model[y][x] ? 1 : 0)
                        << "pixel (" << x << ", " << y << ") after step " << step << " of round " << round;
        }
    }
}

}  // namespace

// Long lists on an owner wide enough for many grid cells, with rectangles
// from slivers to the whole area: the list is the reference's, in order, and
// the index lists exactly the list.
TEST(RegionTest, LongListsMatchThePlainPass) {
    std::mt19937 rng(15);
    const Rect bounds{40, 30, 40 + 700, 30 + 500};
    std::uniform_int_distribution<int32_t> x(-30, 720), y(-30, 520), side(1, 90), big(0, 60);
    for (int round = 0; round < 6; ++round) {
        Region region;
        std::vector<Box> reference;
        for (int step = 0; step < 700; ++step) {
            const int32_t l = x(rng), t = y(rng);
            const int32_t w = big(rng) == 0 ? 800 : side(rng), h = big(rng) == 0 ? 600 : side(rng);
            // Half-way, the whole area swallows the long list.
            const Rect r = step == 350 ? Rect{-1, -1, 701, 501} : Rect{l, t, l + w, t + h};
            qor::RegionAdd(region.list, r, bounds);
            reference = ReferenceAdd(reference, r, bounds);
            ASSERT_EQ(Contents(region.list), reference) << "step " << step << " of round " << round;
            if (step % 10 == 0) ExpectIndexExact(region.list);
            if (::testing::Test::HasFailure()) return;
        }
        qor::RegionClear(region.list);  // the emptied store serves the next round's sizes too
    }
}
