// Notifications as the host receives them, and the host's windows.
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

// This sits at global scope, outside the unnamed namespace, because argument-dependent lookup for
// QorMessage searches the global namespace when gtest's templates compare two messages. Inside the
// unnamed namespace they would not find it.
static bool operator==(const QorMessage& a, const QorMessage& b) {
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

namespace {

using qortest::EngineTest;
using qortest::kNotifyMessage;

// All three events are raised before anything is taken, so the comparison by index also checks
// that messages come out in posting order.
TEST_F(EngineTest, RaiseQOREventPostsTheSumAndTheValue) {
    struct Case {
        int32_t a, b, lParam;
        uint32_t wParam;
    };
    // The first case gives 0x30000 + 5 = 0x30005. INT_MAX + 1 carries into the sign bit as
    // 0x80000000, and -1 + 0 reads as 0xFFFFFFFF once it is unsigned.
    const Case cases[] = {
        {0x30000, 5, 7, 0x30005},
        {INT_MAX, 1, -3, 0x80000000u},  // a 32-bit sum, not split into code and subject
        {-1, 0, 0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(RaiseQOREvent(c.a, c.b, c.lParam), 0);
    const auto messages = TakeMessages();
    // The size has to be asserted, since the loop below indexes the vector without a bound check.
    ASSERT_EQ(messages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(messages[i], (QorMessage{kNotifyMessage, cases[i].wParam, cases[i].lParam})) << i;
    }
}

TEST_F(EngineTest, WindowAndMessageMayChangeWhileRunning) {
    const QorHandle other = QorCreateWindow();
    ASSERT_NE(other, 0);
    // The setting takes the address of its value, and for the window that value is an intptr_t,
    // while the message number is passed as an int32_t.
    const intptr_t otherValue = other;
    const int32_t message = 0x9000;
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_WINDOW, &otherValue), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message), 0);
    // wParam becomes 1 + 2 = 3 and lParam is the third argument unchanged, so both read 3 in the
    // message expected below.
    RaiseQOREvent(1, 2, 3);
    QorMessage m{};
    ASSERT_EQ(QorTakeMessage(other, &m), 1);
    EXPECT_EQ(m, (QorMessage{0x9000, 3, 3}));
    EXPECT_TRUE(TakeMessages().empty());

    // No window switches notifications off.
    const intptr_t none = 0;
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none), 0);
    EXPECT_EQ(RaiseQOREvent(1, 2, 3), 0);
    // Raising with no window still returned 0, so only the former target's empty queue proves that
    // nothing was posted.
    EXPECT_EQ(QorTakeMessage(other, &m), 0);
    EXPECT_EQ(QorDestroyWindow(other), 0);
}

// Each post carries its index in lParam, which lets the test tell which ones were kept. A post
// returns 0 even when the full queue drops it, so the counter is the only sign of the loss.
TEST_F(EngineTest, AFullQueueDropsAndCountsWhatDoesNotFit) {
    EXPECT_EQ(QorGetDroppedMessageCount(window), 0);
    // A handle that names no window gives -1, which keeps it apart from a window that has dropped
    // nothing.
    EXPECT_EQ(QorGetDroppedMessageCount(0), -1);
    for (int32_t i = 0; i < QOR_WINDOW_QUEUE_LIMIT + 5; ++i) EXPECT_EQ(RaiseQOREvent(0, 0, i), 0);
    EXPECT_EQ(QorGetDroppedMessageCount(window), 5);
    auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), size_t{QOR_WINDOW_QUEUE_LIMIT});
    EXPECT_EQ(messages.front().lParam, 0);  // the oldest are kept
    EXPECT_EQ(messages.back().lParam, QOR_WINDOW_QUEUE_LIMIT - 1);
    RaiseQOREvent(0, 0, -1);  // taking made room again
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].lParam, -1);
    // The count is a running total for the window: emptying the queue does not reset it, and the
    // post that fitted did not raise it.
    EXPECT_EQ(QorGetDroppedMessageCount(window), 5);
}

// Scripts that do nothing but loop post a notification at every step.
TEST_F(EngineTest, ALoopingScriptFloodIsCappedAndTheEngineRunsOn) {
    const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE), loop = ACTOP_LOOP;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t action = AddAction();
        ASSERT_GE(action, 0);
        SetActProp(action, ACTPROP_TARGET, &film);
        CallActMethod(action, ACTMETHOD_APPEND_WORD, &loop);
        CallActMethod(action, ACTMETHOD_PLAY, nullptr);
    }
    // The loop stops at the first drop. The bound of 100 steps turns a flood that never comes into
    // a failed expectation below instead of an endless test.
    for (int32_t i = 0; i < 100 && QorGetDroppedMessageCount(window) == 0; ++i) ProgressAction(1);
    EXPECT_GT(QorGetDroppedMessageCount(window), 0);
    EXPECT_EQ(TakeMessages().size(), size_t{QOR_WINDOW_QUEUE_LIMIT});
    ProgressAction(1);
    EXPECT_FALSE(TakeMessages().empty());
    EXPECT_GE(AddFilm(FILMTYPE_WORD_IMAGE), 0);
}

// A plain TEST without the engine fixture, so nothing here initializes the engine, and the window
// and message number must be set by hand.
TEST(EngineStopped, RaiseQOREventPostsWhileStopped) {
    const QorHandle window = QorCreateWindow();
    const intptr_t value = window;
    const int32_t message = 77;
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value), 0);
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message), 0);
    EXPECT_EQ(RaiseQOREvent(0x40000, 2, -9), 0);
    QorMessage m{};
    ASSERT_EQ(QorTakeMessage(window, &m), 1);
    EXPECT_EQ(m, (QorMessage{77, 0x40002, -9}));
    // A destroyed window drops later posts.
    ASSERT_EQ(QorDestroyWindow(window), 0);
    EXPECT_EQ(RaiseQOREvent(1, 1, 1), 0);
    // The setting would otherwise keep naming the destroyed window for tests that run later in the
    // same process.
    const intptr_t none = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none);
}

TEST(HostWindow, QueuesFirstInFirstOut) {
    const QorHandle window = QorCreateWindow();
    const intptr_t value = window;
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value), 0);
    QorMessage m{};
    EXPECT_EQ(QorTakeMessage(window, &m), 0);
    // A zero timeout makes the wait behave like a take: an empty queue gives 0 at once.
    EXPECT_EQ(QorWaitMessage(window, &m, 0), 0);
    for (int32_t i = 0; i < 5; ++i) RaiseQOREvent(i, 0, i);
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(QorTakeMessage(window, &m), 1);
        EXPECT_EQ(m.lParam, i);
    }
    EXPECT_EQ(QorTakeMessage(window, &m), 0);
    const intptr_t none = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none);
    QorDestroyWindow(window);
}

TEST(HostWindow, UnknownAndDestroyedHandlesAreRefused) {
    const QorHandle window = QorCreateWindow();
    QorMessage m{};
    // The queue is empty here, which would normally give 0. The -1 shows that a null output
    // pointer is refused in its own right.
    EXPECT_EQ(QorTakeMessage(window, nullptr), -1);
    EXPECT_EQ(QorWaitMessage(window, nullptr, 10), -1);
    EXPECT_EQ(QorTakeMessage(0, &m), -1);
    EXPECT_EQ(QorTakeMessage(window + 1000, &m), -1);
    EXPECT_EQ(QorDestroyWindow(window + 1000), -1);
    ASSERT_EQ(QorDestroyWindow(window), 0);
    EXPECT_EQ(QorDestroyWindow(window), -1);
    EXPECT_EQ(QorTakeMessage(window, &m), -1);
    // Handles are never reused.
    const QorHandle next = QorCreateWindow();
    EXPECT_NE(next, window);
    EXPECT_EQ(QorTakeMessage(window, &m), -1);
    QorDestroyWindow(next);
}

TEST(HostWindow, WaitReceivesAMessagePostedByAnotherThread) {
    const QorHandle window = QorCreateWindow();
    const intptr_t value = window;
    ASSERT_EQ(SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value), 0);
    std::thread poster([] { RaiseQOREvent(40, 2, 5); });
    QorMessage m{};
    // The result is the same whether the post comes before or during the wait. The long timeout
    // only matters when the message never arrives.
    EXPECT_EQ(QorWaitMessage(window, &m, 60000), 1);
    EXPECT_EQ(m.wParam, 42u);
    poster.join();
    const intptr_t none = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none);
    QorDestroyWindow(window);
}

TEST(HostWindow, DestroyEndsAWait) {
    const QorHandle window = QorCreateWindow();
    int32_t result = 0;
    std::thread waiter([&] {
        QorMessage m{};
        result = QorWaitMessage(window, &m, 600000);
    });
    // Whether the wait has begun or not, the destroyed handle ends it.
    ASSERT_EQ(QorDestroyWindow(window), 0);
    waiter.join();
    // The waiter thread writes result, so it may be read only after the join.
    EXPECT_EQ(result, -1);
}

}  // namespace
