// Action scripts run by progress: timing, animation, flow, retargeting and
// the words a script cannot run.
#include <climits>
#include <string>
#include <vector>

#include "action_host.h"

namespace qortest {
namespace {

using ActionScriptTest = ImageActionTest;

TEST_F(ActionScriptTest, WaitThenEndInOneProgress) {
    const int32_t a = NewAction({ACTOP_NOP, ACTOP_WAIT, 100, ACTOP_END}, film);
    SetProp(a, ACTPROP_START_INDEX, 1);
    Call(a, ACTMETHOD_PLAY);
    Progress(250);
    EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(Prop(a, ACTPROP_POSITION), 1);
    Progress(250);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ActionScriptTest, WaitsLastTheirScaledDuration) {
    const struct {
        int32_t ms;
        int32_t timeScale;
        int32_t duration;
    } cases[] = {
        {100, 1000, 100},     {101, 500, 50},  // truncated
        {100, 2000, 200},     {100, 0, 0},     {0, 1000, 0}, {2000000, 1000, 2000000},
        {INT32_MAX, 1000, 0},  // the 32-bit product wraps negative: no wait
        {-5, 1000, 0},        {100, -1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms at " << c.timeScale);
        const int32_t a = NewAction({ACTOP_WAIT, c.ms, ACTOP_END}, film);
        SetProp(a, ACTPROP_TIME_SCALE, c.timeScale);
        Call(a, ACTMETHOD_PLAY);
        // Exactly the duration ends the wait with no time left for the END.
        if (c.duration > 0) Progress(c.duration);
        EXPECT_TRUE(Events().empty());
        Progress(1);
        EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

TEST_F(ActionScriptTest, AnimationsApplyTruncatedTotals) {
    struct Frame {
        int32_t ms;
        int32_t x;
        int32_t y;
    };
    const struct {
        const char* name;
        std::initializer_list<int32_t> words;
        std::vector<Frame> frames;
    } cases[] = {
        {"to", {ACTOP_ANIM_TO, FILMPROP_X, 0, 100}, {{30, 7, 10}, {30, 4, 10}, {30, 1, 10}, {30, 0, 10}}},
        {"by", {ACTOP_ANIM_BY, FILMPROP_Y, -5, 40}, {{10, 10, 9}, {10, 10, 8}, {25, 10, 5}}},
        {"pair to", {ACTOP_ANIM_PAIR_TO, FILMPROP_POSITION, 20, 30, 100}, {{50, 15, 20}, {60, 20, 30}}},
        {"pair by",
         {ACTOP_ANIM_PAIR_BY, FILMPROP_POSITION, 100, -50, 1000},
         {{250, 35, -2}, {800, 110, -40}}},
        {"one value of a pair", {ACTOP_ANIM_BY, FILMPROP_POSITION, 10, 100}, {{101, 20, 10}}},
        {"no duration", {ACTOP_ANIM_BY, FILMPROP_X, 10, 0}, {{1, 20, 10}}},
        {"negative duration", {ACTOP_ANIM_BY, FILMPROP_X, 10, -100}, {{1, 20, 10}}},
        {"zero time scale", {ACTOP_ANIM_BY, FILMPROP_X, 10, 5000}, {{1, 20, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPair(film, FILMPROP_POSITION, 10, 10);
        const int32_t a = NewAction(c.words, film);
        if (c.name == std::string("zero time scale")) SetProp(a, ACTPROP_TIME_SCALE, 0);
        Call(a, ACTMETHOD_PLAY);
        for (const Frame& f : c.frames) {
            Progress(f.ms);
            int32_t pos[2] = {0, 0};
            ASSERT_EQ(GetFilmProp(film, FILMPROP_POSITION, pos), 0);
            EXPECT_EQ(pos[0], f.x) << "after " << f.ms;
            EXPECT_EQ(pos[1], f.y) << "after " << f.ms;
        }
        // Each case ends with time to spare, which runs on into the word
        // after the animation: there is none.
        EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
        EXPECT_EQ(QorLastError(), QORERR_SCRIPT);
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

TEST_F(ActionScriptTest, AnimationAddsOnlyItsIncrements) {
    SetInt(film, FILMPROP_X, 10);
    const int32_t a = NewAction({ACTOP_ANIM_TO, FILMPROP_X, 0, 100, ACTOP_END}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(30);
    EXPECT_EQ(GetInt(film, FILMPROP_X), 7);
    SetInt(film, FILMPROP_X, 107);  // the host moves it meanwhile
    for (int32_t x : {104, 101, 100}) {
        Progress(30);
        EXPECT_EQ(GetInt(film, FILMPROP_X), x);
    }
    EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
}

TEST_F(ActionScriptTest, FinishJumpsToTheEndAndStopsAtTheLoop) {
    SetInt(film, FILMPROP_X, 10);
    const int32_t a = NewAction({ACTOP_ANIM_BY, FILMPROP_X, 100, 10000, ACTOP_LOOP}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(1000);
    EXPECT_EQ(GetInt(film, FILMPROP_X), 20);
    Call(a, ACTMETHOD_FINISH);
    Progress(1);
    EXPECT_EQ(GetInt(film, FILMPROP_X), 110);
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
}

TEST_F(ActionScriptTest, LoopNotifiesAndStartsAgain) {
    SetInt(film, FILMPROP_X, 0);
    const int32_t a = NewAction({ACTOP_WAIT, 50, ACTOP_ANIM_BY, FILMPROP_X, 1, 0, ACTOP_LOOP}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(120);
    EXPECT_EQ(GetInt(film, FILMPROP_X), 2);
    EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_LOOP, a, 0}, {QOREVENT_SCRIPT_LOOP, a, 0}}));
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_PLAYING);
}

TEST_F(ActionScriptTest, WordsItCannotRunStopTheAction) {
    const int32_t bad = 0x20010000;
    const struct {
        std::initializer_list<int32_t> words;
        int32_t startIndex;
        int32_t position;  // after the stop
        EventList events;
    } cases[] = {
        {{bad}, 0, 1, {}},
        {{ACTOP_NOP, 0x20020007}, 0, 2, {}},
        {{ACTOP_JUMP, 100}, 0, 100, {}},
        {{ACTOP_JUMP, -1}, 0, -1, {}},
        {{ACTOP_NOP}, 0, 1, {}},                                    // no END: runs off the end
        {{ACTOP_NOP, ACTOP_WAIT}, 0, 1, {}},                        // operand missing
        {{ACTOP_ANIM_PAIR_BY, FILMPROP_POSITION, 1, 2}, 0, 0, {}},  // one short
        {{ACTOP_LOOP}, 5, 5, {{QOREVENT_SCRIPT_LOOP, 0, 0}}},       // start index beyond the script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case with position " << c.position);
        int32_t out;
        GetActProp(-1, ACTPROP_STATE, &out);  // primes LastError with another code
        const int32_t a = NewAction(c.words, film);
        SetProp(a, ACTPROP_START_INDEX, c.startIndex);
        Call(a, ACTMETHOD_PLAY);
        Progress(10);
        EXPECT_EQ(QorLastError(), QORERR_SCRIPT);
        EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
        EXPECT_EQ(Prop(a, ACTPROP_POSITION), c.position);
        EventList expected = c.events;
        for (Event& e : expected) e.subject = a;
        EXPECT_EQ(Events(), expected);
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

TEST_F(ActionScriptTest, AnimatingAPropertyThatCannotBeReadStops) {
    const std::initializer_list<int32_t> scripts[] = {
        {ACTOP_ANIM_TO, 0x10000099, 5, 100, ACTOP_END},
        {ACTOP_ANIM_PAIR_TO, 0x10000099, 5, 5, 100, ACTOP_END},
        {ACTOP_ANIM_TO, FILMPROP_EFFECT_LEVEL, 5, 100, ACTOP_END},  // write-only
    };
    for (const auto& words : scripts) {
        SCOPED_TRACE(words.begin()[0]);
        const int32_t a = NewAction(words, film);
        Call(a, ACTMETHOD_PLAY);
        Progress(10);
        EXPECT_EQ(QorLastError(), QORERR_PARAM);
        EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
        // The animation stays installed: a resume tries the read again.
        Call(a, ACTMETHOD_RESUME);
        Progress(1000);
        EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
        EXPECT_TRUE(Events().empty());
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

// A change by a value needs no read to begin: where the read fails, its steps
// write nothing but still take their time, and the script goes on.
TEST_F(ActionScriptTest, ChangingAPropertyThatCannotBeReadTakesItsTime) {
    const int32_t unknown = 0x10000099, writeOnly = FILMPROP_EFFECT_LEVEL;
    const std::initializer_list<int32_t> changes[] = {
        {ACTOP_ANIM_BY, unknown, 5, 100},
        {ACTOP_ANIM_BY, writeOnly, 5, 100},
        {ACTOP_ANIM_PAIR_BY, unknown, 5, 5, 100},
        {ACTOP_ANIM_PAIR_BY, writeOnly, 5, 5, 100},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(std::to_string(change.begin()[0]) + " of " + std::to_string(change.begin()[1]));
        SetInt(film, FILMPROP_X, 0);
        std::vector<int32_t> words(change);
        words.insert(words.end(), {ACTOP_ANIM_BY, FILMPROP_X, 10, 100, ACTOP_END});
        const int32_t a = AddAction();
        for (int32_t w : words) ASSERT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &w), 0);
        SetProp(a, ACTPROP_TARGET, film);
        Call(a, ACTMETHOD_PLAY);
        Progress(50);
        EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_PLAYING);
        EXPECT_EQ(GetInt(film, FILMPROP_X), 0);
        Progress(100);  // 50 ms left for the move after it
        EXPECT_EQ(GetInt(film, FILMPROP_X), 5);
        Progress(51);
        EXPECT_EQ(GetInt(film, FILMPROP_X), 10);
        EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

// A new script starts with its own first word: clearing the old one drops a
// step it left pending, a failed read or a move stopped halfway.
TEST_F(ActionScriptTest, ClearingTheScriptDropsThePendingStep) {
    const struct {
        const char* what;
        std::initializer_list<int32_t> words;
        bool stop;  // stopped by the host halfway; otherwise the script stops itself
    } cases[] = {
        {"failed read", {ACTOP_ANIM_TO, 0x10000099, 5, 100, ACTOP_END}, false},
        {"move halfway", {ACTOP_ANIM_BY, FILMPROP_X, 100, 100, ACTOP_END}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetPair(film, FILMPROP_POSITION, 0, 0);
        const int32_t a = NewAction(c.words, film);
        Call(a, ACTMETHOD_PLAY);
        Progress(50);
        if (c.stop) Call(a, ACTMETHOD_STOP);
        ASSERT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
        const int32_t x = GetInt(film, FILMPROP_X);

        Call(a, ACTMETHOD_CLEAR_SCRIPT);
        for (int32_t w : {ACTOP_ANIM_BY, FILMPROP_Y, 10, 100, ACTOP_END})
            ASSERT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &w), 0);
        Call(a, ACTMETHOD_PLAY);
        Progress(101);
        EXPECT_EQ(GetInt(film, FILMPROP_X), x);
        EXPECT_EQ(GetInt(film, FILMPROP_Y), 10);
        EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
        ASSERT_EQ(RemoveAction(a), 0);
    }
}

TEST_F(ActionScriptTest, StoppedScriptsResumeAfterTheStop) {
    // Past an unrecognised word, and at the end of a script that has grown since.
    const int32_t a = NewAction({0x20010000, ACTOP_END}, film);
    const int32_t b = NewAction({ACTOP_NOP}, film);
    const int32_t c = NewAction({ACTOP_WAIT, -1, ACTOP_END}, film);
    for (int32_t id : {a, b, c}) Call(id, ACTMETHOD_PLAY);
    Progress(10);
    for (int32_t id : {a, b, c}) EXPECT_EQ(Prop(id, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_TRUE(Events().empty());
    const int32_t end = ACTOP_END;
    ASSERT_EQ(CallActMethod(b, ACTMETHOD_APPEND_WORD, &end), 0);
    for (int32_t id : {a, b, c}) Call(id, ACTMETHOD_RESUME);
    Progress(10);
    EXPECT_EQ(
        Events(),
        (EventList{{QOREVENT_SCRIPT_END, a, 0}, {QOREVENT_SCRIPT_END, b, 0}, {QOREVENT_SCRIPT_END, c, 0}}));
}

TEST_F(ActionScriptTest, SetTargetTakesEffectAtTheNextDrain) {
    const int32_t other = AddFilm(FILMTYPE_WORD_IMAGE);
    SetInt(film, FILMPROP_X, 0);
    SetInt(other, FILMPROP_X, 0);
    const int32_t a =
        NewAction({ACTOP_SET_TARGET, other, ACTOP_ANIM_BY, FILMPROP_X, 10, 100, ACTOP_END}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(50);
    EXPECT_EQ(GetInt(film, FILMPROP_X), 5);
    EXPECT_EQ(GetInt(other, FILMPROP_X), 0);
    EXPECT_EQ(Prop(a, ACTPROP_TARGET), film);  // still queued
    Progress(50);
    EXPECT_EQ(Prop(a, ACTPROP_TARGET), other);
    EXPECT_EQ(GetInt(film, FILMPROP_X), 5);
    EXPECT_EQ(GetInt(other, FILMPROP_X), 5);
}

TEST_F(ActionScriptTest, CyclesWithoutTimeLeaveTheEngineResponsive) {
    const struct {
        std::initializer_list<int32_t> words;
        bool finish;
    } cases[] = {
        {{ACTOP_JUMP, 0}, false},
        {{ACTOP_WAIT, 0, ACTOP_JUMP, 0}, false},
        {{ACTOP_NOP, ACTOP_ANIM_BY, FILMPROP_Y, 1, 100, ACTOP_JUMP, 1}, true},  // ending, no LOOP
    };
    std::vector<int32_t> ids;
    for (const auto& c : cases) {
        ids.push_back(NewAction(c.words, film));
        Call(ids.back(), ACTMETHOD_PLAY);
        if (c.finish) Call(ids.back(), ACTMETHOD_FINISH);
    }
    Progress(33);
    RunFrames(3);
    EXPECT_EQ(Prop(ids[0], ACTPROP_STATE), ACTSTATE_PLAYING);
    EXPECT_EQ(Prop(ids[1], ACTPROP_STATE), ACTSTATE_PLAYING);
    EXPECT_EQ(Prop(ids[2], ACTPROP_STATE), ACTSTATE_ENDING);
    EXPECT_GT(GetInt(film, FILMPROP_Y), 0);
    SetInt(film, FILMPROP_X, 42);
    EXPECT_EQ(GetInt(film, FILMPROP_X), 42);
    EXPECT_TRUE(Events().empty());
}

// Instructions without time beyond what one progress runs: the rest wait for
// the next progress, and so does the time they did not get to, so the wait
// after them ends when it would have.
TEST_F(ActionScriptTest, TimeLeftWhenTheStepsRunOutIsKept) {
    const int32_t a = AddAction();
    const int32_t nop = ACTOP_NOP;
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &nop), 0);
    for (int32_t w : {ACTOP_WAIT, 100, ACTOP_END}) ASSERT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &w), 0);
    SetProp(a, ACTPROP_TARGET, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(33);
    Progress(33);
    EXPECT_TRUE(Events().empty());
    Progress(35);  // 101 ms for the wait, and 1 ms for the END after it
    EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));
}

// A loop that takes no time (here at time scale 0) never uses its frames'
// time, so it owes none beyond the frame the budget cut: once its waits take
// time again it runs at their pace, not ahead by every frame it spun through.
TEST_F(ActionScriptTest, LoopWithoutTimeOwesNoMoreThanOneFrame) {
    SetInt(film, FILMPROP_X, 0);
    const int32_t a = NewAction({ACTOP_WAIT, 100, ACTOP_ANIM_BY, FILMPROP_X, 1, 0, ACTOP_JUMP, 0}, film);
    SetProp(a, ACTPROP_TIME_SCALE, 0);
    Call(a, ACTMETHOD_PLAY);
    for (int i = 0; i < 10; ++i) Progress(50);
    SetProp(a, ACTPROP_TIME_SCALE, 1000);
    const int32_t x = GetInt(film, FILMPROP_X);
    // The wait begun at scale 0 ends at once; of the 150 ms (50 owed), one
    // wait of 100 ms ends.
    Progress(100);
    EXPECT_EQ(GetInt(film, FILMPROP_X), x + 2);
}

TEST_F(ActionScriptTest, CellStepsAndMethodCallsActOnTheTarget) {
    SetPair(film, FILMPROP_SIZE, 16, 8);
    SetPair(film, FILMPROP_IMAGE_SIZE, 64, 64);
    const int32_t a = NewAction({ACTOP_STEP_X, 2, ACTOP_STEP_Y, -1, ACTOP_END}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(1);
    EXPECT_EQ(GetInt(film, FILMPROP_ORIGIN_X), 32);
    EXPECT_EQ(GetInt(film, FILMPROP_ORIGIN_Y), -8);
    EXPECT_EQ(Events(), (EventList{{QOREVENT_SCRIPT_END, a, 0}}));

    // A script that stops its own Film's Actions runs nothing more.
    SetInt(film, FILMPROP_X, 0);
    const int32_t b = NewAction(
        {ACTOP_CALL_METHOD, FILMMETHOD_STOP_ACTIONS, 0, ACTOP_ANIM_BY, FILMPROP_X, 10, 0, ACTOP_END}, film);
    Call(b, ACTMETHOD_PLAY);
    Progress(1);
    EXPECT_EQ(Prop(b, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(Prop(b, ACTPROP_ACTIVE), 0);
    EXPECT_EQ(GetInt(film, FILMPROP_X), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ActionScriptTest, LosingTheTargetSuspendsThenUnbinds) {
    const int32_t a = NewAction({ACTOP_WAIT, 1000, ACTOP_END}, film);
    Call(a, ACTMETHOD_PLAY);
    Progress(10);
    const int32_t none = 0;
    ASSERT_EQ(CallFilmMethod(film, FILMMETHOD_STOP_ACTIONS, &none), 0);
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(Prop(a, ACTPROP_ACTIVE), 0);
    ASSERT_EQ(CallFilmMethod(film, FILMMETHOD_RESUME_ACTIONS, &none), 0);
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_PLAYING);

    ASSERT_EQ(RemoveFilm(film), 0);
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(Prop(a, ACTPROP_ACTIVE), 1);
    Call(a, ACTMETHOD_RESUME);  // still bound
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_PLAYING);
    Progress(10);
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(QorLastError(), QORERR_FILM_INVALID);
    Call(a, ACTMETHOD_PLAY);  // unbound now
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace qortest
