// What the property writes and the methods mark: the dirty rectangles they
// leave in a parent, the flags, a display's update area, and the tree links
// of moved children. The handlers are called directly under the drain lock.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "film/film.h"
#include "film/film_methods.h"
#include "film/film_props.h"
#include "film/invalidation.h"
#include "film/region.h"
#include "film_engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"
#include "render/compose.h"
#include "text/text_state.h"

namespace {

using qor::PropValue;
using qor::Rect;

// The pixels a list of rectangles covers, so that expectations do not depend
// on how the region splits what it was given.
using Cover = std::set<std::pair<int32_t, int32_t>>;

// Right and bottom are exclusive, so {10, 10, 110, 50} covers 100 x 40 = 4000 pixels. An empty or
// inverted rectangle adds nothing, and pixels shared by overlapping rectangles count once.
Cover CoverOf(const std::vector<Rect>& rects) {
    Cover cover;
    for (const Rect& r : rects) {
        for (int32_t y = r.top; y < r.bottom; ++y) {
            for (int32_t x = r.left; x < r.right; ++x) cover.insert({x, y});
        }
    }
    return cover;
}

// Copies the region's rectangles out one by one, so that a region and a hand-written list are
// compared through the same pixel set.
Cover CoverOf(const qor::RegionList& list) {
    std::vector<Rect> rects(qor::RegionCount(list));
    for (size_t i = 0; i < rects.size(); ++i) qor::RegionGetRect(list, static_cast<int32_t>(i), rects[i]);
    return CoverOf(rects);
}

PropValue Int(int32_t value) { return {value, 0, nullptr, 0}; }
PropValue Pair(int32_t first, int32_t second) { return {first, second, nullptr, 0}; }
// The -1 in the second member is what the handlers take as "no value"; a parent write with it, for
// example, detaches the Film.
PropValue None() { return {0, -1, nullptr, 0}; }

// Display D (200 x 100) holding P (200 x 40 at (0, 60)) and C (100 x 40 at
// (10, 10)); every mark cleared before each case.
class FilmMarkingTest : public qortest::FilmEngineTest {
  protected:
    // Held for the whole test body: the handlers run on the test's thread, and the worker's drains
    // must not change the same Films meanwhile.
    std::unique_lock<std::recursive_mutex> lock;
    int32_t d = -1, p = -1, c = -1;

    void SetUp() override {
        FilmEngineTest::SetUp();
        d = AddFilm(FILMTYPE_WORD_DISPLAY);
        p = AddFilm(FILMTYPE_WORD_IMAGE);
        c = AddFilm(FILMTYPE_BASE);
        lock = qor::HoldDrainLock();
        Set(FILMPROP_SIZE, d, Pair(200, 100));
        Set(FILMPROP_PARENT, p, Int(d));
        Set(FILMPROP_POSITION, p, Pair(0, 60));
        Set(FILMPROP_SIZE, p, Pair(200, 40));
        Set(FILMPROP_PARENT, c, Int(d));
        Set(FILMPROP_POSITION, c, Pair(10, 10));
        Set(FILMPROP_SIZE, c, Pair(100, 40));
        // The writes above leave marks of their own, so the clearing has to come last.
        ClearMarks();
    }
    void TearDown() override {
        // The lock goes back before the engine stops, since the worker's drains wait for it. The
        // check is needed because unlocking a unique_lock that owns nothing throws.
        if (lock.owns_lock()) lock.unlock();
        FilmEngineTest::TearDown();
    }

    static int32_t Set(int32_t prop, int32_t film, PropValue v) {
        return qor::SetFilmPropHandler(prop, film, v);
    }
    static int32_t Call(int32_t method, int32_t film, PropValue v) {
        return qor::CallFilmMethodHandler(method, film, v);
    }
    // Resets only the three Films of the fixture. Films that a test adds keep whatever marks they
    // have.
    void ClearMarks() {
        for (int32_t id : {d, p, c}) {
            Film* f = Slot(id);
            qor::RegionClear(f->dirtyRegion);
            f->needsRedraw = f->childrenNeedRedraw = 0;
        }
        qor::ForgetMarkedBranches();
        // Inverted on purpose: left and top hold the display's size, right and bottom hold 0.
        // Joined by minimum and maximum with a first area, it yields exactly that area: (5, 6, 50,
        // 40) gives min(200, 5) = 5 and max(0, 50) = 50.
        Slot(d)->updateRect = {200, 100, 0, 0};
    }
};

struct MarkCase {
    const char* name;
    int32_t prop;
    PropValue v;
    // In the display's coordinates, which are also those of C's position, as D is C's parent.
    std::vector<Rect> dirtyInDisplay;
    // Expected in C's needsRedraw and also in both of D's flags, because a mark on a child must
    // reach the root for a redraw pass to find it.
    int32_t childNeedsRedraw;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const MarkCase& k, std::ostream* os) { *os << k.name; }

class PropMarkTest : public FilmMarkingTest, public ::testing::WithParamInterface<MarkCase> {};

// The write goes to C, but the area is looked for in D: a Film's changed area is recorded in the
// dirty region of its parent.
TEST_P(PropMarkTest, MarksTheAreasTheWriteChanges) {
    const MarkCase& k = GetParam();
    PropValue v = k.v;
    ASSERT_EQ(Set(k.prop, c, v), 0);
    EXPECT_EQ(CoverOf(Slot(d)->dirtyRegion), CoverOf(k.dirtyInDisplay));
    EXPECT_EQ(Slot(c)->needsRedraw, k.childNeedsRedraw);
    EXPECT_EQ(Slot(d)->needsRedraw, k.childNeedsRedraw);
    EXPECT_EQ(Slot(d)->childrenNeedRedraw, k.childNeedsRedraw);
}

// C starts as {10, 10, 110, 50}. Moved to (50, 20) it adds {50, 20, 150, 60}; at x = 150 it would
// end at 250 and is cut at D's width, 200. A shrunken C lies inside its old area, so only the old
// one shows. An invalidated rectangle is local to C: (5, 5)-(20, 10) shifts by (10, 10) to {15,
// 15, 30, 20}. With 0xFFFF as 65535 it reaches past C and is cut only by D; read as -1 it would be
// empty.
INSTANTIATE_TEST_SUITE_P(
    FilmProps, PropMarkTest,
    ::testing::Values(
        MarkCase{"PositionMarksOldAndNew",
                 FILMPROP_POSITION,
                 Pair(50, 20),
                 {{10, 10, 110, 50}, {50, 20, 150, 60}},
                 1},
        MarkCase{"NewAreaClippedToParent", FILMPROP_X, Int(150), {{10, 10, 110, 50}, {150, 10, 200, 50}}, 1},
        MarkCase{"ShrinkMarksAreaGivenUp", FILMPROP_SIZE, Pair(30, 20), {{10, 10, 110, 50}}, 1},
        MarkCase{"WidthShrinkToo", FILMPROP_WIDTH, Int(0), {{10, 10, 110, 50}}, 1},
        MarkCase{"GrowMarksNewArea", FILMPROP_HEIGHT, Int(60), {{10, 10, 110, 70}}, 1},
        MarkCase{"GateNotMetStillMarks", FILMPROP_ORIGIN_X, Int(5), {{10, 10, 110, 50}}, 1},
        MarkCase{"OpacityTail", FILMPROP_OPACITY, Int(128), {{10, 10, 110, 50}}, 1},
        MarkCase{"InvalidateRectShifted",
                 FILMPROP_INVALIDATE_RECT,
                 Pair(QOR_PACK_XY(5, 5), QOR_PACK_XY(20, 10)),
                 {{15, 15, 30, 20}},
                 1},
        MarkCase{"InvalidateRectUnsignedHalves",
                 FILMPROP_INVALIDATE_RECT,
                 Pair(QOR_PACK_XY(0, 0), QOR_PACK_XY(0xFFFF, 0xFFFF)),
                 {{10, 10, 200, 100}},
                 1},
        MarkCase{"TextPropOnOtherFilmMarks", FILMPROP_TEXT_X, Int(3), {{10, 10, 110, 50}}, 1},
        MarkCase{"TransitionRemovalTail", FILMPROP_REDRAW_FUNCS, None(), {{10, 10, 110, 50}}, 1},
        MarkCase{"GatedRowWithoutClosingRunsTheTail", FILMPROP_SOURCE_IMAGE, None(), {{10, 10, 110, 50}}, 1}),
    [](const auto& info) { return info.param.name; });

// The counterpart of the TextPropOnOtherFilmMarks case: the same kind of write on a text Film
// stores the value and marks nothing, while on a Film of another type it marks the whole area.
TEST_F(FilmMarkingTest, GatedWriteWithTheGateMetAndClosingNoneMarksNothing) {
    Slot(c)->type = FILMTYPE_WORD_TEXT;
    EXPECT_EQ(Set(FILMPROP_TEXT_X, c, Int(3)), 0);
    EXPECT_EQ(Slot(c)->text.penX, 3);
    EXPECT_EQ(qor::RegionCount(Slot(d)->dirtyRegion), 0);
    EXPECT_EQ(Slot(c)->needsRedraw, 0);
}

// C keeps its position (10, 10) when it changes parent. In D it gives up {10, 10, 110, 50}; in P,
// only 40 high, the same area is cut at the bottom to {10, 10, 110, 40}.
TEST_F(FilmMarkingTest, TreeMoveMarksTheOldParentAndTheNewOne) {
    ASSERT_EQ(Set(FILMPROP_PARENT, c, Int(p)), 0);
    EXPECT_EQ(Slot(c)->parent, Slot(p));
    EXPECT_EQ(CoverOf(Slot(d)->dirtyRegion), CoverOf({{10, 10, 110, 50}}));
    EXPECT_EQ(CoverOf(Slot(p)->dirtyRegion), CoverOf({{10, 10, 110, 40}}));
    EXPECT_EQ(Slot(p)->needsRedraw, 1);
    EXPECT_EQ(Slot(d)->childrenNeedRedraw, 1);
}

// The old area has to be marked in D as part of the detaching, because afterwards C has no parent
// through which D could be reached.
TEST_F(FilmMarkingTest, DetachMarksTheParentLeft) {
    ASSERT_EQ(Set(FILMPROP_PARENT, c, None()), 0);
    EXPECT_EQ(Slot(c)->parent, nullptr);
    EXPECT_EQ(CoverOf(Slot(d)->dirtyRegion), CoverOf({{10, 10, 110, 50}}));
    EXPECT_EQ(Slot(d)->childrenNeedRedraw, 1);
}

TEST_F(FilmMarkingTest, DisplayOnlyPropsRefuseOtherFilmsWithoutMarking) {
    for (int32_t prop : {FILMPROP_TARGET_DC, FILMPROP_HIGHLIGHT_RECT}) {
        // Cleared for each property, so that the error left by the first cannot pass for the
        // second one's.
        qor::SetLastError(QORERR_NONE);
        EXPECT_EQ(Set(prop, c, Pair(0, QOR_PACK_XY(10, 10))), -1);
        EXPECT_EQ(E().lastError, QORERR_FILM_INVALID);
        EXPECT_EQ(qor::RegionCount(Slot(d)->dirtyRegion), 0);
        EXPECT_EQ(Slot(c)->needsRedraw, 0);
    }
}

// A root has no parent whose region could take the area, so it goes into the display's own
// updateRect, unshifted, and the dirty region stays empty.
TEST_F(FilmMarkingTest, InvalidateRectOnARootPresentsItAgain) {
    ASSERT_EQ(Set(FILMPROP_INVALIDATE_RECT, d, Pair(QOR_PACK_XY(5, 6), QOR_PACK_XY(50, 40))), 0);
    const Rect& u = Slot(d)->updateRect;
    EXPECT_EQ((std::vector<int32_t>{u.left, u.top, u.right, u.bottom}), (std::vector<int32_t>{5, 6, 50, 40}));
    EXPECT_EQ(Slot(d)->needsRedraw, 1);
    EXPECT_EQ(qor::RegionCount(Slot(d)->dirtyRegion), 0);
}

TEST_F(FilmMarkingTest, HighlightSetsTheRowAndPresentsTheWholeDisplay) {
    // The highlight is kept per display row, not in the Film, so it is looked up by displaySlot.
    const int32_t row = Slot(d)->displaySlot;
    ASSERT_EQ(Set(FILMPROP_HIGHLIGHT_RECT, d, Pair(QOR_PACK_XY(1, 2), QOR_PACK_XY(30, 40))), 0);
    Rect h = E().highlightRect[row];
    EXPECT_EQ((std::vector<int32_t>{h.left, h.top, h.right, h.bottom}), (std::vector<int32_t>{1, 2, 30, 40}));
    const Rect& u = Slot(d)->updateRect;
    EXPECT_EQ((std::vector<int32_t>{u.left, u.top, u.right, u.bottom}),
              (std::vector<int32_t>{0, 0, 200, 100}));
    EXPECT_EQ(Slot(d)->needsRedraw, 1);

    // An empty rectangle switches it off through left alone.
    ClearMarks();
    // Left equals right here, so the width is 0. The stored left becomes -1 while the other three
    // sides are kept as given: code that reads the row has to test left first.
    ASSERT_EQ(Set(FILMPROP_HIGHLIGHT_RECT, d, Pair(QOR_PACK_XY(30, 2), QOR_PACK_XY(30, 40))), 0);
    h = E().highlightRect[row];
    EXPECT_EQ((std::vector<int32_t>{h.left, h.top, h.right, h.bottom}),
              (std::vector<int32_t>{-1, 2, 30, 40}));
    // u refers to the live updateRect, so this sees the second write: switching the highlight off
    // presents the full width again too.
    EXPECT_EQ(u.right, 200);
    EXPECT_EQ(Slot(d)->needsRedraw, 1);
}

TEST_F(FilmMarkingTest, TargetDcTakesThePointerSizedHandle) {
    // The handle needs 33 bits. Passed through a 32-bit member it would arrive as 0x23456789, so
    // it travels in the last member of PropValue.
    PropValue v{0, 0, nullptr, intptr_t{0x123456789}};
    ASSERT_EQ(Set(FILMPROP_TARGET_DC, d, v), 0);
    EXPECT_EQ(E().targetDC[Slot(d)->displaySlot], intptr_t{0x123456789});
}

// updatesEnabled and drawFunc are separate state. Switching updates off changes both, switching
// them on changes only the flag, and a transition removal puts back only drawFunc.
TEST_F(FilmMarkingTest, FreezeThawAndTransitionRemoval) {
    Film* f = Slot(c);
    ASSERT_EQ(Set(FILMPROP_UPDATES, c, Int(0)), 0);
    EXPECT_EQ(f->updatesEnabled, 0);
    EXPECT_EQ(f->drawFunc, &qor::SkipRedraw);
    // Updates back on keep the frozen picture until a transition removal.
    ASSERT_EQ(Set(FILMPROP_UPDATES, c, Int(1)), 0);
    EXPECT_EQ(f->updatesEnabled, 1);
    EXPECT_EQ(f->drawFunc, &qor::SkipRedraw);
    // "No value" clears the flag just as 0 does.
    ASSERT_EQ(Set(FILMPROP_UPDATES, c, None()), 0);
    EXPECT_EQ(f->updatesEnabled, 0);
    PropValue remove{0, 0, nullptr, 0};
    ASSERT_EQ(Set(FILMPROP_REDRAW_FUNCS, c, remove), 0);
    EXPECT_EQ(f->drawFunc, &qor::NormalRedraw);
    EXPECT_EQ(f->updatesEnabled, 0);
    EXPECT_EQ(f->effectActive, 0);
}

TEST_F(FilmMarkingTest, CellWriteOnAZeroWidthFilmStillRunsTheTail) {
    Slot(c)->type = FILMTYPE_WORD_IMAGE;
    Slot(c)->image.imageWidth = 128;
    // A value to recognise: if it is still 7 after the cell write, the origin was left alone.
    Slot(c)->image.originX = 7;
    ASSERT_EQ(Set(FILMPROP_WIDTH, c, Int(0)), 0);
    ClearMarks();
    ASSERT_EQ(Set(FILMPROP_CELL_X, c, Int(2)), 0);
    EXPECT_EQ(Slot(c)->image.originX, 7);
    EXPECT_EQ(Slot(c)->needsRedraw, 1);
    // The read reports success yet leaves value as it was, so a caller has to set it beforehand to
    // notice that no cell was given.
    PropValue read{-5, -5, nullptr, 0};
    ASSERT_EQ(qor::GetFilmPropHandler(FILMPROP_CELL_X, c, read), 0);
    EXPECT_EQ(read.value, -5) << "a zero-width read gives no value";
}

// With no parent there is no region to mark, and childrenNeedRedraw stays 0 because the request
// concerns the root itself and not a branch below it.
TEST_F(FilmMarkingTest, RefreshOfARootOnlyFlagsIt) {
    ASSERT_EQ(Call(FILMMETHOD_REFRESH, d, Int(0)), 0);
    EXPECT_EQ(Slot(d)->needsRedraw, 1);
    EXPECT_EQ(Slot(d)->childrenNeedRedraw, 0);
    EXPECT_EQ(qor::RegionCount(Slot(d)->dirtyRegion), 0);
}

TEST_F(FilmMarkingTest, ClearTextMarksTheTextExtentInTheParent) {
    Film* t = Slot(c);
    t->type = FILMTYPE_WORD_TEXT;
    ASSERT_EQ(Set(FILMPROP_POSITION, c, Pair(10, 20)), 0);
    ClearMarks();
    qor::AppendText(t->text, "ab");
    // Set by hand, as no drawing has run here to measure the text. It is local to the Film: at
    // position (10, 20) it becomes {14, 24, 110, 48} in D, smaller than the Film's whole area {10,
    // 20, 110, 60}.
    t->text.extent = {4, 4, 100, 28};
    ASSERT_EQ(Call(FILMMETHOD_CLEAR_TEXT, c, Int(0)), 0);
    EXPECT_EQ(CoverOf(Slot(d)->dirtyRegion), CoverOf({{14, 24, 110, 48}}));
    EXPECT_EQ(t->text.length, 0);
    EXPECT_EQ(t->text.totalCount, 0);
    EXPECT_EQ(t->needsRedraw, 1);
}

TEST_F(FilmMarkingTest, ClearTextOnOtherFilmsDoesNothing) {
    // The same extent as above, but the Film keeps its base type, so the method succeeds without
    // using it.
    Slot(c)->text.extent = {4, 4, 100, 28};
    ASSERT_EQ(Call(FILMMETHOD_CLEAR_TEXT, c, Int(0)), 0);
    EXPECT_EQ(qor::RegionCount(Slot(d)->dirtyRegion), 0);
    EXPECT_EQ(Slot(c)->needsRedraw, 0);
}

// Lists the children as letters in sibling order, with '?' for a Film that is not in names.
std::string ChildNames(const Film* parent, const std::vector<std::pair<const Film*, char>>& names) {
    std::string s;
    int32_t n = 0;
    // The limit of 16 ends the walk even if a faulty move has linked the siblings into a ring, so
    // the test fails instead of hanging.
    for (const Film* f = parent->firstChild; f && n < 16; f = f->nextSibling, ++n) {
        char name = '?';
        for (const auto& [film, letter] : names) name = film == f ? letter : name;
        s += name;
    }
    return s;
}

TEST_F(FilmMarkingTest, MoveChildrenKeepsOrderBeneathTheOthersAndMarksTheTarget) {
    const int32_t a = AddFilm(FILMTYPE_WORD_IMAGE), b = AddFilm(FILMTYPE_WORD_IMAGE);
    const int32_t x = AddFilm(FILMTYPE_WORD_IMAGE);
    ASSERT_EQ(Set(FILMPROP_PARENT, a, Int(c)), 0);
    ASSERT_EQ(Set(FILMPROP_PARENT, b, Int(c)), 0);
    ASSERT_EQ(Set(FILMPROP_PARENT, x, Int(p)), 0);
    ClearMarks();
    const std::vector<std::pair<const Film*, char>> names = {{Slot(a), 'A'}, {Slot(b), 'B'}, {Slot(x), 'C'}};

    ASSERT_EQ(Call(FILMMETHOD_MOVE_CHILDREN_TO, c, Int(p)), 0);
    // A and B come from C and keep their order; they go in front of the child P already had, and
    // the front of the list is the bottom of the stack.
    EXPECT_EQ(ChildNames(Slot(p), names), "ABC");
    EXPECT_EQ(Slot(p)->childCount, 3);
    EXPECT_EQ(Slot(a)->parent, Slot(p));
    EXPECT_EQ(Slot(b)->parent, Slot(p));
    EXPECT_EQ(Slot(c)->firstChild, nullptr);
    EXPECT_EQ(Slot(c)->childCount, 0);
    // In P's own coordinates, so the area starts at (0, 0) and not at P's place (0, 60) in D.
    EXPECT_EQ(CoverOf(Slot(p)->dirtyRegion), CoverOf({{0, 0, 200, 40}}));
    EXPECT_EQ(Slot(p)->needsRedraw, 1);
    EXPECT_EQ(Slot(p)->childrenNeedRedraw, 1);
    // The children's areas are marked where they leave and where they arrive,
    // with both branches up to the display, so that the move reaches the screen.
    EXPECT_EQ(Slot(d)->childrenNeedRedraw, 1);
    EXPECT_EQ(Slot(c)->needsRedraw, 1);
}

// The chain is C, then a, then g. Hanging a under C itself, a or g would close a loop in the tree
// or cut the branch off from the display. The links are compared after each attempt, since a
// refusal has to come before any of them changes.
TEST_F(FilmMarkingTest, MoveChildrenRefusesTheFilmItselfAndItsDescendants) {
    const int32_t a = AddFilm(FILMTYPE_WORD_IMAGE), g = AddFilm(FILMTYPE_WORD_IMAGE);
    ASSERT_EQ(Set(FILMPROP_PARENT, a, Int(c)), 0);
    ASSERT_EQ(Set(FILMPROP_PARENT, g, Int(a)), 0);
    ClearMarks();
    for (int32_t target : {c, a, g}) {
        EXPECT_EQ(Call(FILMMETHOD_MOVE_CHILDREN_TO, c, Int(target)), -1) << target;
        EXPECT_EQ(Slot(c)->firstChild, Slot(a));
        EXPECT_EQ(Slot(c)->childCount, 1);
        EXPECT_EQ(Slot(a)->parent, Slot(c));
        EXPECT_EQ(Slot(a)->firstChild, Slot(g));
    }
    EXPECT_EQ(qor::RegionCount(Slot(a)->dirtyRegion), 0);
}

// Having nothing to move counts as success, but the target must not be redrawn for it.
TEST_F(FilmMarkingTest, MoveChildrenFromAFilmWithoutChildrenMarksNothing) {
    ASSERT_EQ(Call(FILMMETHOD_MOVE_CHILDREN_TO, c, Int(p)), 0);
    EXPECT_EQ(qor::RegionCount(Slot(p)->dirtyRegion), 0);
    EXPECT_EQ(Slot(p)->needsRedraw, 0);
}

struct RefusedCall {
    const char* name;
    int32_t method;
    PropValue v;
    // Not a refusal in every case: the two unlisted methods expect 0.
    int32_t result;
};

void PrintTo(const RefusedCall& k, std::ostream* os) { *os << k.name; }

class MethodCallTest : public FilmMarkingTest, public ::testing::WithParamInterface<RefusedCall> {};

// Methods naming another Film refuse "no value" and dead ids; unlisted ids
// succeed without doing anything.
TEST_P(MethodCallTest, Result) {
    PropValue v = GetParam().v;
    // The cases are built before any Film exists, so -100 stands for P's id until here. The copy
    // case thus names a live Film, and its refusal can only come from the -1 in the second member.
    if (v.value == -100) v.value = p;
    EXPECT_EQ(Call(GetParam().method, c, v), GetParam().result);
    EXPECT_EQ(qor::RegionCount(Slot(d)->dirtyRegion), 0);
    EXPECT_EQ(qor::RegionCount(Slot(p)->dirtyRegion), 0);
}

// The table has 8 slots and the fixture fills three, so id 7 is within range but empty, while 99
// lies outside the table.
INSTANTIATE_TEST_SUITE_P(
    FilmMethods, MethodCallTest,
    ::testing::Values(RefusedCall{"CopyWithNoValue", FILMMETHOD_COPY_PIXELS_TO, {-100, -1, nullptr, 0}, -1},
                      RefusedCall{"SizeFromDeadId", FILMMETHOD_COPY_SIZE_FROM, Int(7), -1},
                      RefusedCall{"MoveToOutOfRange", FILMMETHOD_MOVE_CHILDREN_TO, Int(99), -1},
                      RefusedCall{"UnlistedBetween", 0x11000008, Int(0), 0},
                      RefusedCall{"UnlistedOutside", 0x7FFFFFFF, Int(0), 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(FilmMarkingTest, TrimLeavesTheImageRectAtTheNewSize) {
    Film* f = Slot(c);
    f->type = FILMTYPE_WORD_ALPHA_IMAGE;
    ASSERT_EQ(Set(FILMPROP_IMAGE_SIZE, c, Pair(8, 8)), 0);
    ClearMarks();
    *qor::PixelAddress(f->image.alpha, 3, 2) = 1;
    *qor::PixelAddress(f->image.alpha, 4, 5) = 9;
    // A stale rectangle, so that the check below shows Trim writing it anew.
    f->image.imageRect = {1, 1, 2, 2};
    ASSERT_EQ(Call(FILMMETHOD_TRIM, c, Int(0)), 0);
    const Rect& r = f->image.imageRect;
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{0, 0, 4, 5}));
    EXPECT_EQ(f->image.alpha.width, 4);
    EXPECT_EQ(f->image.alpha.height, 5);
    // The content moves by (-3, -2), the first column and row that hold a nonzero pixel: (3, 2)
    // lands on (0, 0) and (4, 5) on (1, 3).
    EXPECT_EQ(*qor::PixelAddress(f->image.alpha, 0, 0), 1);
    EXPECT_EQ(*qor::PixelAddress(f->image.alpha, 1, 3), 9);
    // Trim marks nothing.
    EXPECT_EQ(qor::RegionCount(Slot(d)->dirtyRegion), 0);
}

}  // namespace
