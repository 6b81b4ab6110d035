// A host that exits without TerminateQOR, with frames running or a worker
// parked on the manual clock, must still exit normally: neither abort on a
// running worker thread nor hang on the clock it sleeps on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "qor/host.h"
#include "qor/qor.h"

namespace {

class ExitWhileRunning : public ::testing::TestWithParam<int32_t> {};

TEST_P(ExitWhileRunning, ExitsNormally) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QorUseManualClock(GetParam());
        if (InitializeQOR() != 0) _exit(3);
        const int32_t one = 1;
        SetQORProp(QORPROP_AUTO_REDRAW, &one);
        const int32_t display = AddFilm(FILMTYPE_WORD_DISPLAY), size[2] = {32, 32};
        SetFilmProp(display, FILMPROP_IMAGE_SIZE, size);
        for (int i = 0; i < 100; ++i) Redraw();
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ExitWhileRunning, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "ManualClock" : "RealClock"; });

}  // namespace
