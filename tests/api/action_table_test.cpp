// The Action table and the state rules of its properties and methods, as a
// host sees them.
#include "action_host.h"

namespace qortest {
namespace {

class ActionTableTest : public ActionTest {
  protected:
    // Four slots are few enough to fill in a loop. GoogleTest runs the constructor before SetUp,
    // so the size is in place by then.
    ActionTableTest() { maxActions = 4; }
};

TEST_F(ActionTableTest, FullTableRefusesAndAFreedSlotIsReusedEmpty) {
    for (int32_t i = 0; i < maxActions; ++i) EXPECT_EQ(AddAction(), i);
    EXPECT_EQ(AddAction(), -1);

    // Leaves a word and a start index of 7 in slot 3, so the defaults read after its reuse prove a
    // reset.
    const int32_t word = ACTOP_END;
    ASSERT_EQ(CallActMethod(3, ACTMETHOD_APPEND_WORD, &word), 0);
    SetProp(3, ACTPROP_START_INDEX, 7);
    ASSERT_EQ(RemoveAction(3), 0);
    int32_t out = 0;
    // Id 3 is still within the table, so the empty slot reports QORERR_ACTION_INVALID and not the
    // range error.
    EXPECT_EQ(GetActProp(3, ACTPROP_STATE, &out), -1);
    EXPECT_EQ(QorLastError(), QORERR_ACTION_INVALID);

    EXPECT_EQ(AddAction(), 3);
    EXPECT_EQ(Prop(3, ACTPROP_START_INDEX), 0);
    EXPECT_EQ(Prop(3, ACTPROP_TARGET), -1);
    EXPECT_EQ(Prop(3, ACTPROP_TIME_SCALE), 1000);
    EXPECT_EQ(Prop(3, ACTPROP_ACTIVE), 1);
    // The old END word is gone: position 0 is outside the empty script.
    const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE);
    // PLAY is refused without a target, so the Film is bound first. A surviving END word would
    // then post QOREVENT_SCRIPT_END instead of failing the script.
    SetProp(3, ACTPROP_TARGET, film);
    Call(3, ACTMETHOD_PLAY);
    Progress(1);
    EXPECT_EQ(Prop(3, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(QorLastError(), QORERR_SCRIPT);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ActionTableTest, LookupsStoreTheirCodes) {
    const int32_t id = AddAction();
    int32_t out = 0;
    const struct {
        int32_t action;
        int32_t prop;
        int32_t error;
    } cases[] = {
        {-1, ACTPROP_STATE, QORERR_ACTION_RANGE},
        {maxActions, ACTPROP_STATE, QORERR_ACTION_RANGE},
        {id + 1, ACTPROP_STATE, QORERR_ACTION_INVALID},
        {id, 0x20000006, QORERR_PARAM},
        {id, 0x20000007, QORERR_PARAM},
        {id, 0x20000009, QORERR_PARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        EXPECT_EQ(GetActProp(c.action, c.prop, &out), -1);
        EXPECT_EQ(QorLastError(), c.error);
    }
    EXPECT_EQ(GetActProp(id, ACTPROP_STATE, nullptr), -1);

    // Writes are queued: the call succeeds, the handler's failure is in LastError.
    const int32_t value = 1;
    // The state can be read but not written; it changes through methods and progress.
    EXPECT_EQ(SetActProp(id, ACTPROP_STATE, &value), 0);
    EXPECT_EQ(QorLastError(), QORERR_PARAM);
    EXPECT_EQ(Prop(id, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(CallActMethod(maxActions, ACTMETHOD_PLAY, nullptr), 0);
    EXPECT_EQ(QorLastError(), QORERR_ACTION_RANGE);

    // A negative time is refused by the call itself, unlike the queued writes above.
    EXPECT_EQ(ProgressAction(-1), -1);
}

TEST_F(ActionTableTest, MethodsNeedATargetAndFollowTheState) {
    const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE);
    // Four words: NOP at 0, WAIT at 1, its operand at 2 and END at 3. The -1 leaves the Action
    // unbound.
    const int32_t a = NewAction({ACTOP_NOP, ACTOP_WAIT, 1000, ACTOP_END}, -1);

    // Unbound: everything but the script edits is refused.
    for (int32_t method : {ACTMETHOD_PLAY, ACTMETHOD_RESUME}) {
        Call(a, method);
        EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    }
    // 5 serves as a marker: STOP on a bound Action sets ACTIVE to 0, so an unchanged 5 shows the
    // call did nothing.
    SetProp(a, ACTPROP_ACTIVE, 5);
    Call(a, ACTMETHOD_STOP);
    EXPECT_EQ(Prop(a, ACTPROP_ACTIVE), 5);

    SetProp(a, ACTPROP_TARGET, film);
    Call(a, ACTMETHOD_FINISH);  // stopped: nothing
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(Prop(a, ACTPROP_ACTIVE), 5);

    SetProp(a, ACTPROP_POSITION, 4);  // == wordCount: ignored
    EXPECT_EQ(Prop(a, ACTPROP_POSITION), 0);
    SetProp(a, ACTPROP_START_INDEX, 1);
    SetProp(a, ACTPROP_POSITION, 3);
    EXPECT_EQ(Prop(a, ACTPROP_POSITION), 3);
    // PLAY discards the position of 3 set by hand, starts from the start index and puts ACTIVE
    // back to 1.
    Call(a, ACTMETHOD_PLAY);
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_PLAYING);
    EXPECT_EQ(Prop(a, ACTPROP_POSITION), 1);
    EXPECT_EQ(Prop(a, ACTPROP_ACTIVE), 1);

    // While playing: index, position and script edits are ignored.
    SetProp(a, ACTPROP_START_INDEX, 0);
    SetProp(a, ACTPROP_POSITION, 0);
    const int32_t bad = 0x20010000;
    EXPECT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &bad), 0);
    Call(a, ACTMETHOD_CLEAR_SCRIPT);
    EXPECT_EQ(Prop(a, ACTPROP_START_INDEX), 1);
    EXPECT_EQ(Prop(a, ACTPROP_POSITION), 1);

    // The position already stands past WAIT and its operand, 1 + 2 = 3, while 600 ms of the wait
    // remain.
    Progress(400);  // into the wait
    EXPECT_EQ(Prop(a, ACTPROP_POSITION), 3);
    Call(a, ACTMETHOD_STOP);
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_STOPPED);
    EXPECT_EQ(Prop(a, ACTPROP_ACTIVE), 0);
    // Far more than the 600 ms left, so the wait would end here if time counted while stopped.
    Progress(5000);  // not stepped
    Call(a, ACTMETHOD_RESUME);
    Progress(500);
    // SUSPEND leaves ACTIVE at 1, where STOP cleared it to 0.
    Call(a, ACTMETHOD_SUSPEND);
    EXPECT_EQ(Prop(a, ACTPROP_ACTIVE), 1);
    EXPECT_EQ(Prop(a, ACTPROP_POSITION), 3);
    EXPECT_TRUE(Events().empty());
    // The wait kept its 900 ms through both stops.
    Call(a, ACTMETHOD_RESUME);
    // 400 + 500 + 99 = 999 ms, one short of the full wait.
    Progress(99);
    EXPECT_TRUE(Events().empty());
    Progress(2);  // the wait ends with 1 ms left for the END
    EXPECT_EQ(Events(), (std::vector<Event>{{QOREVENT_SCRIPT_END, a, 0}}));
    // END returns the position to the start index, not to 0.
    EXPECT_EQ(Prop(a, ACTPROP_POSITION), 1);

    Call(a, ACTMETHOD_PLAY);
    Call(a, ACTMETHOD_FINISH);
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_ENDING);
    Call(a, 0x21000099);  // unknown: accepted, no effect
    EXPECT_EQ(Prop(a, ACTPROP_STATE), ACTSTATE_ENDING);
}

TEST_F(ActionTableTest, ScriptEditsWhileStoppedRunInOrder) {
    const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE);
    // This word would stop the script at once, so reaching END shows that the clear ran before the
    // appends.
    const int32_t a = NewAction({0x20010000}, film);
    Call(a, ACTMETHOD_CLEAR_SCRIPT);
    // Each move adds a different power of two, so a lost or repeated one changes the sum. With no
    // duration, all twelve fit in a single progress and leave its 1 ms for END.
    for (int32_t i = 0; i < 12; ++i) {
        const int32_t change = 1 << i;
        for (int32_t w : {ACTOP_ANIM_BY, FILMPROP_X, change, 0})
            ASSERT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &w), 0);
    }
    const int32_t end = ACTOP_END;
    ASSERT_EQ(CallActMethod(a, ACTMETHOD_APPEND_WORD, &end), 0);
    Call(a, ACTMETHOD_PLAY);
    Progress(1);
    // 1 + 2 + 4 and so on up to 2048 gives 4095.
    EXPECT_EQ(GetInt(film, FILMPROP_X), (1 << 12) - 1);
    EXPECT_EQ(Events(), (std::vector<Event>{{QOREVENT_SCRIPT_END, a, 0}}));
}

}  // namespace
}  // namespace qortest
