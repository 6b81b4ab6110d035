// Eased animation steps through the exports: the curve shapes the way, the
// end lands exactly, leftover time and FINISH behave as without easing, and
// bad operands stop the script.
#include <string>

#include "action_host.h"
#include "qor/ext.h"

namespace qortest {
namespace {

class ActionEasingTest : public ImageActionTest {
  protected:
    void SetUp() override {
        ImageActionTest::SetUp();
        SetPair(film, FILMPROP_POSITION, 0, 0);
    }
    int32_t X() { return GetInt(film, FILMPROP_X); }
};

// X after each 25 ms of a 100 ms move by 1000, per curve; the last frame
// is the end exactly, whatever the curve.
TEST_F(ActionEasingTest, CurvesShapeTheWayAndLandOnTheEnd) {
    const struct {
        const char* name;
        std::initializer_list<int32_t> ease;
        int32_t x[4];
    } cases[] = {
        {"none", {}, {250, 500, 750, 1000}},
        {"linear", {ACTOP_EASE, QOREASE_LINEAR}, {250, 500, 750, 1000}},
        {"quad in", {ACTOP_EASE, QOREASE_QUAD_IN}, {62, 250, 562, 1000}},
        {"quad out", {ACTOP_EASE, QOREASE_QUAD_OUT}, {437, 750, 937, 1000}},
        {"cubic in-out", {ACTOP_EASE, QOREASE_CUBIC_IN_OUT}, {62, 500, 937, 1000}},
        {"back out overshoots", {ACTOP_EASE, QOREASE_BACK_OUT}, {817, 1087, 1064, 1000}},
        {"bezier, CSS ease-in-out", {ACTOP_EASE_BEZIER, 420, 0, 580, 1000}, {129, 500, 870, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt(film, FILMPROP_X, 0);
        std::vector<int32_t> words(c.ease);
        words.insert(words.end(), {ACTOP_ANIM_BY, FILMPROP_X, 1000, 100, ACTOP_END});
        const int32_t a = AddAction();
        for (int32_t w : words) ASSERT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &w), 0);
        SetProp(a, ACTPROP_TARGET, film);
        Call(a, ACTMETHOD_PLAY);
        for (int32_t want : c.x) {
            Progress(25);
            EXPECT_EQ(X(), want);
        }
        Progress(1);  // the move took all the time so far; END runs now
        EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

// One curve for both values of a pair; the curve holds for one animation
// only, and the time left over runs on into the next.
TEST_F(ActionEasingTest, PairsShareTheCurveWhichLastsOneAnimation) {
    const int32_t a =
        NewAction({ACTOP_EASE, QOREASE_QUAD_IN, ACTOP_WAIT, 10, ACTOP_ANIM_PAIR_TO, FILMPROP_POSITION, 100,
                   -200, 100, ACTOP_ANIM_BY, FILMPROP_X, 100, 100, ACTOP_END},
                  film);
    Call(a, ACTMETHOD_PLAY);
    Progress(60);  // 10 of wait, half of the move
    int32_t pos[2] = {};
    ASSERT_EQ(GetFilmProp(film, FILMPROP_POSITION, pos), 0);
    EXPECT_EQ(pos[0], 25);
    EXPECT_EQ(pos[1], -50);
    Progress(75);  // the move ends, 25 ms of the linear one
    ASSERT_EQ(GetFilmProp(film, FILMPROP_POSITION, pos), 0);
    EXPECT_EQ(pos[0], 125);
    EXPECT_EQ(pos[1], -200);
}

TEST_F(ActionEasingTest, FinishJumpsToTheEndOfAnEasedMove) {
    const int32_t a =
        NewAction({ACTOP_EASE, QOREASE_ELASTIC_OUT, ACTOP_ANIM_TO, FILMPROP_X, 300, 10000, ACTOP_LOOP}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(500);
    EXPECT_NE(X(), 300);
    Call(a, ACTMETHOD_FINISH);
    Progress(1);
    EXPECT_EQ(X(), 300);
    EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
}

// An eased step that is stopped keeps its curve for the resume.
TEST_F(ActionEasingTest, StoppedMoveResumesOnItsCurve) {
    const int32_t a =
        NewAction({ACTOP_EASE, QOREASE_QUAD_IN, ACTOP_ANIM_BY, FILMPROP_X, 1000, 100, ACTOP_END}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(25);
    Call(a, ACTMETHOD_STOP);
    Progress(25);
    EXPECT_EQ(X(), 62);
    Call(a, ACTMETHOD_RESUME);
    Progress(25);
    EXPECT_EQ(X(), 250);
}

// A curve left pending by a script does not reach the next script.
TEST_F(ActionEasingTest, ClearingTheScriptDropsThePendingCurve) {
    const int32_t a = NewAction({ACTOP_EASE, QOREASE_QUAD_IN, ACTOP_WAIT, -1}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(10);
    ASSERT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    Call(a, ACTMETHOD_CLEAR_SCRIPT);
    for (int32_t w : {ACTOP_ANIM_BY, FILMPROP_X, 1000, 100, ACTOP_END})
        ASSERT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &w), 0);
    Call(a, ACTMETHOD_PLAY);
    Progress(25);
    EXPECT_EQ(X(), 250);
}

TEST_F(ActionEasingTest, BadOperandsStopTheScript) {
    const struct {
        const char* name;
        std::initializer_list<int32_t> words;
    } cases[] = {
        {"unknown curve", {ACTOP_EASE, QOREASE_BOUNCE_IN_OUT + 1}},
        {"negative curve", {ACTOP_EASE, -1}},
        {"x beyond 1", {ACTOP_EASE_BEZIER, 1001, 0, 500, 1000}},
        {"y beyond the range", {ACTOP_EASE_BEZIER, 0, -10001, 500, 1000}},
        {"cut short", {ACTOP_EASE_BEZIER, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt(film, FILMPROP_X, 0);
        const int32_t a = NewAction(c.words, film);
        Call(a, ACTMETHOD_PLAY);
        Progress(10);
        EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
        EXPECT_EQ(QorLastError(), QORERR_SCRIPT);
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

}  // namespace
}  // namespace qortest
