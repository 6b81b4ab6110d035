// Presentation of one display row, driven directly: when the update area
// counts as empty, and what becomes of it. And Blt against a stop.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <fstream>
#include <string>
#include <thread>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "engine/frame.h"
#include "film/film.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qor {
namespace {

struct AreaCase {
    Rect rect;  // the display's rect, and the update area to present
    bool presented;
};

class PresentAreaTest : public ::testing::TestWithParam<AreaCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(QorUseManualClock(1), 0);
        ASSERT_EQ(InitializeQOR(), 0);
        display = AddFilm(FILMTYPE_WORD_DISPLAY);
        ASSERT_EQ(display, 0);
        lock = HoldDrainLock();  // keeps the worker's drains out
    }
    void TearDown() override {
        if (lock.owns_lock()) lock.unlock();
        TerminateQOR();
        QorUseManualClock(0);
    }
    int32_t display = -1;
    std::unique_lock<std::recursive_mutex> lock;
};

// Width and height are 32-bit differences that wrap, like all host-given
// geometry: an area is empty when either is 0 or less.
TEST_P(PresentAreaTest, EmptyOnlyWhenAWrappedSideIsNotPositive) {
    const AreaCase c = GetParam();
    Film& film = *Engine().filmTable[display];
    film.rect = c.rect;
    film.updateRect = c.rect;
    Engine().presentPending[0] = 1;
    EXPECT_EQ(ApplyBlt(), 0);
    EXPECT_EQ(Engine().presentPending[0], 0);
    const Rect& u = film.updateRect;
    const Rect expected = c.presented ? Rect{c.rect.right, c.rect.bottom, c.rect.left, c.rect.top} : c.rect;
    EXPECT_EQ(u.left, expected.left);
    EXPECT_EQ(u.top, expected.top);
    EXPECT_EQ(u.right, expected.right);
    EXPECT_EQ(u.bottom, expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresentAreaTest,
                         ::testing::Values(AreaCase{{10, 10, 50, 40}, true},
                                           AreaCase{{10, 10, 10, 40}, false},
                                           AreaCase{{INT_MIN, 0, INT_MAX, 10}, false},
                                           AreaCase{{0, INT_MIN, 10, INT_MAX}, false},
                                           AreaCase{{INT_MAX - 2, 0, INT_MIN + 2, 10}, true}));

// Whether a thread of this process sleeps in the kernel, as one blocked on a
// lock does: the state letter after the command name in its stat line.
bool Sleeping(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

// Blt found the engine running, then waited for a drain; the engine stopped
// meanwhile, so the Film it names may be gone.
TEST_F(PresentAreaTest, BltRefusesWhenTheEngineStoppedWhileItWaitedForTheDrain) {
    std::atomic<pid_t> caller{0};
    std::atomic<int32_t> result{0};
    std::thread host([&] {
        caller.store(static_cast<pid_t>(syscall(SYS_gettid)));
        result.store(Blt(display));
    });
    while (caller.load() == 0 || !Sleeping(caller.load())) std::this_thread::yield();
    Engine().running.store(false);
    lock.unlock();
    host.join();
    EXPECT_EQ(result.load(), -1);
}

}  // namespace
}  // namespace qor
