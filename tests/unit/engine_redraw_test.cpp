// The redraw pass and the frame state, with a stand-in drawFunc.
#include <gtest/gtest.h>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "engine/frame.h"
#include "engine/frame_progress.h"
#include "film/film.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qor {
namespace {

int32_t drawResult = 0;
int32_t drawCalls = 0;
int32_t StubDraw(Film*) {
    ++drawCalls;
    return drawResult;
}

class RedrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QorUseManualClock(1), 0);
        ASSERT_EQ(InitializeQOR(), 0);
        display = AddFilm(FILMTYPE_WORD_DISPLAY);
        image = AddFilm(FILMTYPE_WORD_IMAGE);
        ASSERT_EQ(display, 0);
        ASSERT_GE(image, 0);
        // The worker waits for the clock; the drain lock keeps it out regardless.
        lock = HoldDrainLock();
        for (int32_t id : {display, image}) Engine().filmTable[id]->drawFunc = StubDraw;
        drawCalls = 0;
    }
    void TearDown() override {
        lock.unlock();
        TerminateQOR();
        QorUseManualClock(0);
    }
    Film& DisplayFilm() { return *Engine().filmTable[display]; }

    int32_t display = -1;
    int32_t image = -1;
    std::unique_lock<std::recursive_mutex> lock;
};

struct RedrawCase {
    int32_t autoRedraw;
    int32_t needsRedraw;
    int32_t result;
    int32_t calls;
    int32_t presentPending;
    bool awaitsPresentation;  // what the pass drew must still reach the host
};

class RedrawPassTest : public RedrawTest, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(RedrawPassTest, RedrawsWhatNeedsItAndFlagsItForPresentation) {
    const RedrawCase c = GetParam();
    EngineState& e = Engine();
    e.autoRedraw.store(c.autoRedraw);
    DisplayFilm().needsRedraw = c.needsRedraw;
    drawResult = c.result;
    e.presentPending[0] = 1;  // left from before: the pass starts every row afresh
    e.frameState.store(2);
    EXPECT_EQ(ApplyRedraw(), 0);
    EXPECT_EQ(drawCalls, c.calls);
    EXPECT_EQ(e.presentPending[0], c.autoRedraw ? c.presentPending : 1);
    EXPECT_EQ(DisplayFilm().needsRedraw, c.autoRedraw ? 0 : c.needsRedraw);
    EXPECT_EQ(e.frameState.load(), 0);
    EXPECT_EQ(TakeFrameTicket().presentation != 0, c.awaitsPresentation);
    // Presentation clears the flag and, with it, what WaitBlt waits for.
    EXPECT_EQ(ApplyBlt(), 0);
    EXPECT_EQ(e.presentPending[0], 0);
    EXPECT_EQ(TakeFrameTicket().presentation, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RedrawPassTest,
                         ::testing::Values(RedrawCase{1, 1, 0, 1, 1, true}, RedrawCase{1, 1, -1, 1, 0, false},
                                           RedrawCase{1, 0, 0, 0, 0, false},
                                           RedrawCase{0, 1, 0, 0, 1, false}));

// A change that reaches the display after it was drawn asks for another pass,
// and leaves the drawing's presentation due.
TEST_F(RedrawTest, AChangeAfterTheDrawingKeepsItsPresentationDue) {
    EngineState& e = Engine();
    e.autoRedraw.store(1);
    DisplayFilm().needsRedraw = 1;
    drawResult = 0;
    ASSERT_EQ(ApplyRedraw(), 0);
    e.frameState.store(2);
    const FrameTicket ticket = TakeFrameTicket();
    EXPECT_TRUE(ticket.needsRedrawPass);
    EXPECT_NE(ticket.presentation, 0u);
    EXPECT_FALSE(FrameTicketServed(ticket));
}

TEST_F(RedrawTest, RedrawFilmNowDrawsAFilmOrItsDisplayRow) {
    drawResult = 7;
    EXPECT_EQ(RedrawFilmNow(image), 7);  // not a display: its drawFunc's own result
    EXPECT_EQ(drawCalls, 1);
    DisplayFilm().needsRedraw = 1;
    drawResult = 0;
    EXPECT_EQ(RedrawFilmNow(display), 0);
    EXPECT_EQ(drawCalls, 2);
    EXPECT_EQ(Engine().presentPending[0], 1);
    EXPECT_EQ(RedrawFilmNow(999), -1);
}

TEST_F(RedrawTest, ARowWithoutADisplayIsSkipped) {
    EXPECT_EQ(RedrawDisplay(1), -1);  // out of the table
    EXPECT_EQ(RedrawDisplay(-1), -1);
    lock.unlock();
    ASSERT_EQ(RemoveFilm(display), 0);
    lock.lock();
    EXPECT_EQ(RedrawDisplay(0), -1);
    Engine().presentPending[0] = 1;
    EXPECT_EQ(ApplyBlt(), 0);
    EXPECT_EQ(Engine().presentPending[0], 0);
}

}  // namespace
}  // namespace qor
