// The worker's frame cycle on the manual clock, watched through the queue's
// dispatch: what each frame queues, in which order, with which elapsed time.
#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qor {
namespace {

// (kind, value) of every dispatched Command; a Blt is (1, 0), a progress (3, ms).
using Log = std::vector<std::pair<int32_t, int32_t>>;
std::mutex logMutex;
Log dispatched;

void Record(const Command& c) {
    std::lock_guard lock(logMutex);
    dispatched.emplace_back(c.kind, c.args.value);
}

// Everything dispatched since the last call.
Log TakeLog() {
    std::lock_guard lock(logMutex);
    return std::exchange(dispatched, {});
}

constexpr std::pair<int32_t, int32_t> kBlt{kCmdBlt, 0};
constexpr std::pair<int32_t, int32_t> kRedraw{kCmdRedraw, 0};
constexpr std::pair<int32_t, int32_t> Progress(int32_t ms) { return {kCmdProgress, ms}; }

class FrameTest : public ::testing::Test {
  protected:
    void Start(int32_t fps) {
        ASSERT_EQ(QorUseManualClock(1), 0);
        ASSERT_EQ(SetQORSetting(QORSETTING_FPS, &fps), 0);
        TakeLog();
        SetCommandObserver(Record);
        ASSERT_EQ(InitializeQOR(), 0);
    }
    void TearDown() override {
        TerminateQOR();
        SetCommandObserver(nullptr);
        QorUseManualClock(0);
        int32_t fps = 30;
        SetQORSetting(QORSETTING_FPS, &fps);
    }
};

TEST_F(FrameTest, EachFrameProgressesByThePreviousFramesLength) {
    Start(30);
    // The start returns with the first frame waiting for the clock.
    EXPECT_EQ(TakeLog(), (Log{Progress(0), kRedraw}));
    ASSERT_EQ(QorAdvanceClock(32), 0);
    EXPECT_EQ(TakeLog(), Log{});
    ASSERT_EQ(QorAdvanceClock(1), 0);
    EXPECT_EQ(TakeLog(), (Log{kBlt, Progress(33), kRedraw}));

    // With autoRedraw on, the host's Commands wait for the worker's drain
    // after the wait, before the presentation; an overrun frame is counted whole.
    const int32_t on = 1, film = 7;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    ASSERT_EQ(SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &film), 0);
    EXPECT_EQ(TakeLog(), (Log{{kCmdSetQorProp, 1}}));
    ASSERT_EQ(QorAdvanceClock(100), 0);
    EXPECT_EQ(TakeLog(), (Log{{kCmdSetQorProp, 7}, kBlt, Progress(100), kRedraw}));
    ASSERT_EQ(QorAdvanceClock(33), 0);
    EXPECT_EQ(TakeLog(), (Log{kBlt, Progress(33), kRedraw}));
}

TEST_F(FrameTest, ExtraProgressAndRedrawQueueBehindTheFrame) {
    Start(30);
    TakeLog();
    // Redraw and Blt never drain; the next draining call applies them first.
    ASSERT_EQ(Redraw(), 0);
    ASSERT_EQ(Blt(3), 0);
    EXPECT_EQ(TakeLog(), Log{});
    ASSERT_EQ(ProgressAction(4), 0);
    EXPECT_EQ(TakeLog(), (Log{kRedraw, {kCmdSetFilmProp, 0}, Progress(4)}));

    const int32_t on = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    ASSERT_EQ(ProgressAction(5), 0);
    ASSERT_EQ(Redraw(), 0);
    EXPECT_EQ(ProgressAction(-1), -1);
    ASSERT_EQ(QorAdvanceClock(33), 0);
    EXPECT_EQ(TakeLog(), (Log{{kCmdSetQorProp, 1}, Progress(5), kRedraw, kBlt, Progress(33), kRedraw}));
}

TEST_F(FrameTest, StopDuringTheWaitPresentsNothing) {
    Start(30);
    TakeLog();
    // The host never advances the clock: the stop must still end the worker.
    EXPECT_EQ(TerminateQOR(), 0);
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_EQ(Engine().workerCount.load(), 0);
}

struct Cadence {
    int32_t fps;
    int32_t interval;
};

class FrameCadenceTest : public FrameTest, public ::testing::WithParamInterface<Cadence> {};

// One frame exactly when the interval has passed since the last one.
TEST_P(FrameCadenceTest, OneFramePerInterval) {
    const Cadence c = GetParam();
    Start(c.fps);
    EXPECT_EQ(Engine().frameInterval.load(), c.interval);
    TakeLog();
    // On the manual clock a frame takes at least 1 ms, so an interval of 0
    // gives one frame per advance.
    const uint32_t step = c.interval > 0 ? static_cast<uint32_t>(c.interval) : 1u;
    if (step > 1) {
        ASSERT_EQ(QorAdvanceClock(step - 1), 0);
        EXPECT_EQ(TakeLog(), Log{});
        ASSERT_EQ(QorAdvanceClock(1), 0);
    } else {
        ASSERT_EQ(QorAdvanceClock(step), 0);
    }
    EXPECT_EQ(TakeLog(), (Log{kBlt, Progress(static_cast<int32_t>(step)), kRedraw}));
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameCadenceTest,
                         ::testing::Values(Cadence{30, 33}, Cadence{0, 33}, Cadence{-5, 33}, Cadence{7, 142},
                                           Cadence{1000, 1}, Cadence{2000, 0}));

TEST_F(FrameTest, WaitBltReturnsOnceTheRedrawPassRanOnTheRealClock) {
    ASSERT_EQ(QorUseManualClock(0), 0);
    SetCommandObserver(Record);
    ASSERT_EQ(InitializeQOR(), 0);
    Engine().frameState.store(2);
    EXPECT_EQ(WaitBlt(), 0);
    EXPECT_EQ(Engine().frameState.load(), 0);
}

TEST_F(FrameTest, WaitBltDoesNotWaitForTimeTheHostHasNotAdvanced) {
    Start(30);
    Engine().frameState.store(2);
    EXPECT_EQ(WaitBlt(), 0);
    ASSERT_EQ(QorAdvanceClock(33), 0);
    EXPECT_EQ(Engine().frameState.load(), 0);
}

}  // namespace
}  // namespace qor
