// Marking and the covered-area computation on bare Film records.
#include "film/invalidation.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/engine_state.h"
#include "film/film.h"
#include "film/film_tree.h"
#include "film/region.h"
#include "qor/qor.h"
#include "render/compose.h"

namespace qor {
// Found by argument lookup from the expectations below.
bool operator==(const Rect& a, const Rect& b) {
    // The four edges are compared as stored, so empty rectangles with different corners are
    // unequal. OpaqueEmptyRectStillZero depends on that: it must get exactly {5, 5, 5, 5} back.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
}  // namespace qor

namespace {

// Copies the region's rectangles out in index order, so comparing the result with a literal vector
// checks their order as well as their values.
std::vector<qor::Rect> Rects(const qor::RegionList& list) {
    std::vector<qor::Rect> out(qor::RegionCount(list));
    for (size_t i = 0; i < out.size(); ++i) qor::RegionGetRect(list, static_cast<int32_t>(i), out[i]);
    return out;
}

// A chain display <- parent <- child, flags clear, updates enabled.
struct Chain : ::testing::Test {
    // Value-initialised, so flags, links and rectangles start at zero. The child's rect stays
    // empty until a test sets it.
    Film display{}, parent{}, child{};

    void SetUp() override {
        // A zeroed updatesEnabled would count as frozen and stop the climb in MarkDirty, so it has
        // to be set on all three.
        for (Film* f : {&display, &parent, &child}) {
            qor::RegionInit(f->dirtyRegion);
            f->updatesEnabled = 1;
        }
        // The tree is linked by hand in both directions, with childCount kept in step.
        parent.parent = &display;
        display.firstChild = &parent;
        display.childCount = 1;
        child.parent = &parent;
        parent.firstChild = &child;
        parent.childCount = 1;
        // The parent sits at (20, 20) but is 100 x 100, so a clip in its own coordinates ends at
        // 100 and a mix-up with its rect would end at 120.
        display.rect = {0, 0, 640, 480};
        parent.rect = {20, 20, 120, 120};
        // The engine state outlives a single test; a frame bit left by an earlier one would spoil
        // the frameState expectations.
        qor::Engine().frameState = 0;
    }
    void TearDown() override {
        for (Film* f : {&display, &parent, &child}) qor::RegionDestroy(f->dirtyRegion);
    }
};

// The arrays needs and children are indexed like the films: display, parent, child.
struct MarkCase {
    const char* name;
    int frozen;  // 0 display, 1 parent, 2 child, -1 none
    int marked;  // which Film MarkDirty is called on
    int needs[3];
    int children[3];
    int frameState;
};

class MarkTest : public Chain, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkTest, FlagsClimbUntilAFrozenFilm) {
    const MarkCase& c = GetParam();
    Film* films[3] = {&display, &parent, &child};
    // The freeze has to come before the mark, because MarkDirty looks at updatesEnabled while it
    // climbs.
    if (c.frozen >= 0) films[c.frozen]->updatesEnabled = 0;
    qor::MarkDirty(films[c.marked]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(films[i]->needsRedraw, c.needs[i]) << "film " << i;
        EXPECT_EQ(films[i]->childrenNeedRedraw, c.children[i]) << "film " << i;
    }
    EXPECT_EQ(qor::Engine().frameState, c.frameState);
}

// Only a frozen ancestor stops the climb, and it gets no flag itself: with the parent frozen, the
// child has needsRedraw 1 while parent, display and frameState stay 0. The marked Film's own
// freeze does not count. Marking the display directly sets its needsRedraw but not the frame bit,
// which is set when a climb from below reaches the root.
INSTANTIATE_TEST_SUITE_P(Invalidation, MarkTest,
                         ::testing::Values(MarkCase{"ReachesRoot", -1, 2, {1, 1, 1}, {1, 1, 0}, 2},
                                           MarkCase{"StopsAtFrozenParent", 1, 2, {0, 0, 1}, {0, 0, 0}, 0},
                                           MarkCase{"StopsAtFrozenDisplay", 0, 2, {0, 1, 1}, {0, 1, 0}, 0},
                                           MarkCase{"OwnFreezeIgnored", 2, 2, {1, 1, 1}, {1, 1, 0}, 2},
                                           MarkCase{"RootOnlyFlagged", -1, 0, {1, 0, 0}, {0, 0, 0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A branch flagged once is not climbed again within a mark generation; a
// second mark after anything that may have undone the first must still flag
// the whole branch and set the frame bit.
struct RemarkCase {
    const char* name;
    // Runs between the two marks. The Film other is a separate root, linked to nothing until a
    // case moves the branch under it.
    void (*between)(Film& display, Film& parent, Film& other);
};

class RemarkTest : public Chain, public ::testing::WithParamInterface<RemarkCase> {};

TEST_P(RemarkTest, TheWholeBranchIsFlaggedAgain) {
    Film other{};
    qor::RegionInit(other.dirtyRegion);
    other.updatesEnabled = 1;
    qor::MarkDirty(&child);
    GetParam().between(display, parent, other);
    qor::MarkDirty(&child);
    // Follows the parent links as they are now, so after the move it checks parent and other, and
    // no longer display.
    for (const Film* f = child.parent; f != nullptr; f = f->parent) {
        EXPECT_EQ(f->needsRedraw, 1);
        EXPECT_EQ(f->childrenNeedRedraw, 1);
    }
    EXPECT_EQ(qor::Engine().frameState & 2, 2);
    // The parent may still point at this local Film afterwards. TearDown touches only the dirty
    // regions and follows no links, so that pointer is not used again.
    qor::RegionDestroy(other.dirtyRegion);
}

// Each lambda captures nothing, which is what lets it convert to the plain function pointer in
// RemarkCase.
INSTANTIATE_TEST_SUITE_P(
    Invalidation, RemarkTest,
    ::testing::Values(RemarkCase{"AfterARedraw", [](Film& d, Film&, Film&) { qor::NormalRedraw(&d); }},
                      RemarkCase{"AfterSkippedRedraws",
                                 [](Film& d, Film& p, Film&) {
                                     qor::SkipRedraw(&d);
                                     qor::SkipRedraw(&p);
                                 }},
                      RemarkCase{"AfterTheFrameClearedItsBit",
                                 [](Film&, Film&, Film&) { qor::Engine().frameState = 0; }},
                      RemarkCase{"AfterTheBranchMovedUnderAnotherRoot",
                                 [](Film&, Film& p, Film& o) { qor::InsertChild(&p, &o, nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

// With result -1 the expected rectangle is not compared, so those cases leave it as {}.
struct CoverCase {
    const char* name;
    uint32_t type;
    qor::Rect rect;
    qor::Rect imageRect;
    int32_t originX, originY;
    qor::Rect expected;
    int32_t result;
};

class CoverTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoverTest, UpdateRectInParentCoordinates) {
    const CoverCase& c = GetParam();
    Film film{};
    film.type = c.type;
    film.rect = c.rect;
    film.image.imageRect = c.imageRect;
    film.image.originX = c.originX;
    film.image.originY = c.originY;
    EXPECT_EQ(qor::ComputeUpdateRect(&film), c.result);
    if (c.result == 0) {
        EXPECT_EQ(film.updateRect, c.expected);
    }
}

constexpr uint32_t kAlpha = FILMTYPE_WORD_ALPHA_IMAGE;
constexpr uint32_t kImage = FILMTYPE_WORD_IMAGE;
constexpr qor::Rect kAt100{100, 100, 164, 164};

// For alpha Films the image rectangle is moved by minus the origin, then by the Film's corner, and
// clipped to rect. AlphaThroughOrigin: {8, 8, 40, 40} less (4, -4) is {4, 12, 36, 44}, plus 100 is
// {104, 112, 136, 144}. AlphaScrolledAway ends at 32 - 40 + 100 = 92, left of 100, so nothing is
// covered and the result is -1. Opaque Films ignore image rectangle and origin, and return 0 even
// when empty.
INSTANTIATE_TEST_SUITE_P(
    Invalidation, CoverTest,
    ::testing::Values(
        CoverCase{"AlphaClippedToRect", kAlpha, kAt100, {0, 0, 256, 64}, 64, 0, kAt100, 0},
        CoverCase{"AlphaFollowsImageRect", kAlpha, kAt100, {0, 0, 32, 32}, 0, 0, {100, 100, 132, 132}, 0},
        CoverCase{"AlphaThroughOrigin", kAlpha, kAt100, {8, 8, 40, 40}, 4, -4, {104, 112, 136, 144}, 0},
        CoverCase{"AlphaScrolledAway", kAlpha, kAt100, {0, 0, 32, 32}, 40, 0, {}, -1},
        CoverCase{"AlphaEmptyImage", kAlpha, kAt100, {0, 0, 0, 0}, 0, 0, {}, -1},
        CoverCase{"AlphaExtremeOriginWraps", kAlpha, kAt100, {0, 0, 32, 32}, INT_MIN, INT_MAX, {}, -1},
        CoverCase{"OpaqueIsRect", kImage, kAt100, {0, 0, 32, 32}, 64, 7, kAt100, 0},
        CoverCase{"OpaqueEmptyRectStillZero", kImage, {5, 5, 5, 5}, {0, 0, 32, 32}, 0, 0, {5, 5, 5, 5}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chain, InvalidateInParentAddsTheCoveredAreaClippedToTheParent) {
    child.rect = {10, 10, 30, 30};
    qor::InvalidateInParent(&child);
    child.rect = {90, 10, 110, 30};  // moved partly outside the 100 x 100 parent
    qor::InvalidateInParent(&child);
    // The old position stays recorded beside the new one, so an area the child has left is redrawn
    // too.
    EXPECT_EQ(Rects(parent.dirtyRegion), (std::vector<qor::Rect>{{10, 10, 30, 30}, {90, 10, 100, 30}}));
    EXPECT_EQ(child.needsRedraw, 0);  // no flags: callers pair it with MarkDirty
    EXPECT_EQ(parent.needsRedraw, 0);

    qor::InvalidateInParent(&display);  // a root has no parent to record in
    EXPECT_EQ(qor::RegionCount(display.dirtyRegion), 0);
}

TEST_F(Chain, SkipRedrawDropsFlagsAndRectangles) {
    qor::RegionAdd(parent.dirtyRegion, {0, 0, 10, 10}, parent.rect);
    parent.needsRedraw = parent.childrenNeedRedraw = 1;
    EXPECT_EQ(qor::SkipRedraw(&parent), -1);
    EXPECT_EQ(parent.needsRedraw, 0);
    EXPECT_EQ(parent.childrenNeedRedraw, 0);
    EXPECT_EQ(qor::RegionCount(parent.dirtyRegion), 0);
}

// The inverted rectangle is neutral for a union: the left edge becomes min(640, 10) = 10 and the
// right edge max(0, 20) = 20, so nothing of the starting value survives.
TEST(Invalidation, ResetUpdateRectInvertsSoTheNextUnionStartsAfresh) {
    Film film{};
    film.rect = {0, 0, 640, 480};
    qor::Rect r{};
    qor::ResetUpdateRect(&film, r);
    EXPECT_EQ(r, (qor::Rect{640, 480, 0, 0}));
    qor::RectUnion(r, {10, 10, 20, 20});
    EXPECT_EQ(r, (qor::Rect{10, 10, 20, 20}));
}

// The opposite direction to ComputeUpdateRect, which subtracts the origin. Here the bottom edge is
// 10 + -3 = 7.
TEST(Invalidation, FilmToImageRectAddsTheOrigin) {
    qor::FilmImage image{};
    image.originX = 64;
    image.originY = -3;
    qor::Rect r{0, 0, 10, 10};
    qor::FilmToImageRect(image, r);
    EXPECT_EQ(r, (qor::Rect{64, -3, 74, 7}));
}

}  // namespace
