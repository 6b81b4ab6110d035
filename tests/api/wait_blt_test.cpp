// WaitBlt on a host thread of its own, while the test's thread moves the
// manual clock: it returns once the frame being prepared at the call has
// reached the device context, however busy the host keeps the engine, and
// never waits on a thread that is applying Commands.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine_fixture.h"

namespace {

using qortest::Bgr;
using qortest::PixelAt;
using qortest::SetInt;
using qortest::SetPair;

constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kBlack{0, 0, 0};
// Far beyond any wait; they only end a hang. The frames alone do not bound
// it: on a loaded machine the host thread may not run at all while a
// thousand frames go by, so a hang is also given ample time on the wall.
constexpr int32_t kFrameLimit = 1000;
constexpr std::chrono::seconds kHangTime{20};

class WaitBltTest : public qortest::EngineTest {
  protected:
    // An 8 x 8 red box at the left of a 32 x 8 display, in mode 1, composed
    // and presented, so that nothing is pending.
    void SetUp() override {
        EngineTest::SetUp();
        display = qortest::MakeDisplay(32, 8);
        box = AddFilm(FILMTYPE_WORD_IMAGE);
        SetPair(box, FILMPROP_SIZE, 8, 8);
        SetPair(box, FILMPROP_IMAGE_SIZE, 8, 8);
        SetInt(box, FILMPROP_PARENT, display.film);
        const int32_t red = QOR_RGB(255, 0, 0), on = 1;
        CallFilmMethod(box, FILMMETHOD_FILL_PIXELS, &red);
        ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
        RunFrames(2);
        ASSERT_EQ(PixelAt(display.dc, 4, 4), kRed);
        ASSERT_EQ(PixelAt(display.dc, 20, 4), kBlack);
    }
    void TearDown() override {
        EngineTest::TearDown();
        QorDeleteDc(display.dc);
    }

    // Runs `host` on a thread of its own and moves the clock one frame at a
    // time, calling `eachFrame` before each step, until that thread is done.
    // False when it was still waiting after kFrameLimit frames and kHangTime.
    bool RunHostThread(
        const std::function<void()>& host, const std::function<void()>& eachFrame = [] {}) {
        std::atomic<bool> done{false};
        std::thread thread([&] {
            host();
            done.store(true);
        });
        const auto giveUp = std::chrono::steady_clock::now() + kHangTime;
        for (int32_t frame = 0; !done.load(); ++frame) {
            if (frame >= kFrameLimit && std::chrono::steady_clock::now() >= giveUp) break;
            eachFrame();
            RunFrames(1);
        }
        const bool finished = done.load();
        if (!finished) TerminateQOR();  // releases a WaitBlt that hangs
        thread.join();
        return finished;
    }

    qortest::Display display;
    int32_t box = -1;
};

TEST_F(WaitBltTest, ReturnsAtOnceWhenNothingIsPending) {
    std::thread host([] { EXPECT_EQ(WaitBlt(), 0); });
    host.join();  // no frame runs meanwhile
}

TEST_F(WaitBltTest, ReturnsOnceTheChangeQueuedBeforeItIsPresented) {
    Bgr seen{};
    ASSERT_TRUE(RunHostThread([&] {
        SetInt(box, FILMPROP_X, 16);
        EXPECT_EQ(WaitBlt(), 0);
        // Later frames present nothing more, so the picture holds still.
        seen = PixelAt(display.dc, 20, 4);
    }));
    EXPECT_EQ(seen, kRed);
}

TEST_F(WaitBltTest, ReturnsWhileTheHostChangesSomethingEveryFrame) {
    int32_t x = 0;
    const bool returned = RunHostThread(
        [] {
            for (int i = 0; i < 3; ++i) WaitBlt();
        },
        [&] { SetInt(box, FILMPROP_X, x ^= 16); });
    EXPECT_TRUE(returned);
}

TEST_F(WaitBltTest, ReturnsWhenTheEngineStops) {
    std::atomic<bool> queued{false};
    std::thread waiter([&] {
        SetInt(box, FILMPROP_X, 16);
        queued.store(true);
        EXPECT_EQ(WaitBlt(), 0);
    });
    while (!queued.load()) std::this_thread::yield();
    TerminateQOR();  // no frame has presented the change
    waiter.join();
}

// A draw routine of the host's runs inside the worker's drain: waiting there
// for a later drain would wait for itself.
int32_t drawsReturned = 0;
int32_t Attach(Film*) { return 0; }
void Detach(Film*) {}
int32_t DrawAfterWaitBlt(Film*) {
    WaitBlt();
    ++drawsReturned;
    return 0;
}

TEST_F(WaitBltTest, ReturnsAtOnceInsideADrawRoutine) {
    RedrawFuncs funcs{Attach, Detach, DrawAfterWaitBlt};
    const intptr_t address = reinterpret_cast<intptr_t>(&funcs);
    drawsReturned = 0;
    SetFilmProp(box, FILMPROP_REDRAW_FUNCS, &address);
    CallFilmMethod(box, FILMMETHOD_REFRESH, nullptr);
    RunFrames(2);
    EXPECT_GT(drawsReturned, 0);
}

}  // namespace
