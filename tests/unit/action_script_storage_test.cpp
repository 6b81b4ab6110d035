// Script storage and slot reuse, seen in the Action records themselves.
#include <gtest/gtest.h>

#include <vector>

#include "action/action.h"
#include "engine/engine_state.h"
#include "qor/qor.h"

namespace qor {
namespace {

// Points the global engine at four slots the fixture owns, without InitializeQOR, so tests can
// compare the records directly with what the calls return. The slots are constructed before the
// table is published.
class ActionSlotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (Action& a : slots) ConstructActionSlot(a);
        Engine().actionTable = slots;
        Engine().maxActions = 4;
    }
    void TearDown() override {
        for (Action& a : slots) DestroyActionSlot(a);
        Engine().actionTable = nullptr;
    }
    // Takes the id first, while ApplyCallActMethod takes the method first.
    int32_t Method(int32_t id, int32_t method, int32_t value) {
        PropValue v{value, 0, nullptr, 0};
        return ApplyCallActMethod(method, id, v);
    }
    Action slots[4];
};

TEST_F(ActionSlotsTest, ScriptsGrowByTenAndShrinkWhenCleared) {
    const int32_t id = CreateAction();
    ASSERT_EQ(id, 0);
    Action& a = slots[id];
    // Storage grows only when a word no longer fits: the tenth still fits in 10, the eleventh
    // makes it 20, and 25 words need 30. The rows share one script that only gets longer, so their
    // word counts must ascend.
    const struct {
        int32_t words;
        int32_t capacity;
    } growth[] = {{0, 10}, {10, 10}, {11, 20}, {20, 20}, {25, 30}};
    for (const auto& g : growth) {
        while (a.wordCount < g.words) ASSERT_EQ(Method(id, ACTMETHOD_APPEND_WORD, 100 + a.wordCount), 0);
        EXPECT_EQ(a.wordCapacity, g.capacity) << g.words << " words";
    }
    // The words must survive both moves to larger storage.
    for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(a.words[i], 100 + i);

    EXPECT_EQ(Method(id, ACTMETHOD_CLEAR_SCRIPT, 0), 0);
    EXPECT_EQ(a.wordCount, 0);
    // Clearing brings the capacity from 30 back to 10, and the next word lands at index 0.
    EXPECT_EQ(a.wordCapacity, 10);
    ASSERT_EQ(Method(id, ACTMETHOD_APPEND_WORD, 7), 0);
    EXPECT_EQ(a.words[0], 7);
}

TEST_F(ActionSlotsTest, RemovedSlotsAreReusedLowestFirstAndFresh) {
    for (int32_t i = 0; i < 4; ++i) ASSERT_EQ(CreateAction(), i);
    EXPECT_EQ(CreateAction(), -1);
    Action& a = slots[3];
    // Fifteen words, a changed time scale and a moved position leave traces that the slot must not
    // show when it is used again.
    for (int32_t i = 0; i < 15; ++i) ASSERT_EQ(Method(3, ACTMETHOD_APPEND_WORD, i), 0);
    a.timeScale = 5;
    a.position = 9;

    ASSERT_EQ(ApplyRemoveAction(3), 0);
    EXPECT_EQ(a.inUse, 0);
    EXPECT_EQ(a.words, nullptr);
    EXPECT_EQ(a.wordCapacity, 0);
    // The slot is already free, so a second removal is refused.
    EXPECT_EQ(ApplyRemoveAction(3), -1);
    EXPECT_EQ(Engine().lastError.load(), QORERR_ACTION_INVALID);

    // Slot 3 is the only free one. Its storage was released on removal, so creation has to provide
    // ten words again as well as reset the fields.
    ASSERT_EQ(CreateAction(), 3);
    EXPECT_EQ(a.actionId, 3);
    EXPECT_EQ(a.wordCount, 0);
    EXPECT_EQ(a.wordCapacity, 10);
    EXPECT_EQ(a.timeScale, 1000);
    EXPECT_EQ(a.position, 0);
    EXPECT_EQ(a.step, &InterpretNext);
}

TEST_F(ActionSlotsTest, ConstructedSlotsAreFree) {
    const Action& a = slots[2];
    EXPECT_EQ(a.inUse, 0);
    EXPECT_EQ(a.actionId, -1);
    EXPECT_EQ(a.state, static_cast<uint32_t>(ACTSTATE_STOPPED));
    EXPECT_EQ(a.targetFilm, -1);
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.wordCapacity, 10);
    // Index 2 lies in the table but its slot is free, while 4 is one past the end, hence the two
    // error codes. Each is read before the next call can replace it.
    EXPECT_EQ(FindAction(2), nullptr);
    EXPECT_EQ(Engine().lastError.load(), QORERR_ACTION_INVALID);
    EXPECT_EQ(FindAction(4), nullptr);
    EXPECT_EQ(Engine().lastError.load(), QORERR_ACTION_RANGE);
}

}  // namespace
}  // namespace qor
