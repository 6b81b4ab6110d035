// A host that exits without TerminateQOR while frames are being composed.
// The exit path stops the worker, and until then the worker may still be
// composing: the composition records must outlive it. Under AddressSanitizer
// a record released too early shows as a use after free in the worker, which
// ends the exiting process with a failure code.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "qor/qor.h"

namespace {

// The hand-over between the test and the worker's calls of the draws below.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int passes = 0;      // calls of the last display's draw
    bool armed = false;  // the first display's draw holds the worker from now on
    bool held = false;
    bool released = false;
    bool done = false;

    // Built after the start and before anything was composed, so the exit
    // destroys it after every record built since (the composition records
    // among them) and before the engine's own exit step stops the worker. It
    // lets the held worker go on with its frames in exactly that window and
    // waits until the worker has composed again.
    ~Gate() {
        std::unique_lock lock(mutex);
        released = true;
        changed.notify_all();
        changed.wait(lock, [this] { return done; });
    }
};
Gate* gate = nullptr;

int32_t Accept(Film*) { return 0; }
void Detach(Film*) {}

// Display row 0: once armed, holds the worker in its redraw pass until released.
int32_t HoldingDraw(Film*) {
    std::unique_lock lock(gate->mutex);
    if (!gate->armed || gate->released) return 0;
    gate->held = true;
    gate->changed.notify_all();
    gate->changed.wait(lock, [] { return gate->released; });
    return 0;
}

// Display row 2, redrawn after row 1 in every pass.
int32_t CountingDraw(Film*) {
    std::lock_guard lock(gate->mutex);
    ++gate->passes;
    if (gate->released) gate->done = true;
    gate->changed.notify_all();
    return 0;
}

const RedrawFuncs kHolding{Accept, Detach, HoldingDraw};
const RedrawFuncs kCounting{Accept, Detach, CountingDraw};

void Install(int32_t film, const RedrawFuncs& funcs) {
    const intptr_t address = reinterpret_cast<intptr_t>(&funcs);
    ASSERT_EQ(SetFilmProp(film, FILMPROP_REDRAW_FUNCS, &address), 0);
}

void Mark(int32_t film) {
    const int32_t progress = 1;
    SetFilmProp(film, FILMPROP_EFFECT_PARAM1, &progress);
}

void ExitWhileComposing() {
    const int32_t displays = 3;
    SetQORSetting(QORSETTING_MAX_DISPLAYS, &displays);
    if (InitializeQOR() != 0) std::exit(2);
    static Gate built;
    gate = &built;

    const int32_t holding = AddFilm(FILMTYPE_WORD_DISPLAY);
    const int32_t composed = AddFilm(FILMTYPE_WORD_DISPLAY);
    const int32_t counting = AddFilm(FILMTYPE_WORD_DISPLAY);
    const int32_t image = AddFilm(FILMTYPE_WORD_IMAGE);
    const int32_t size[2] = {64, 8};
    for (int32_t film : {composed, image}) {
        SetFilmProp(film, FILMPROP_SIZE, size);
        SetFilmProp(film, FILMPROP_IMAGE_SIZE, size);
    }
    SetFilmProp(image, FILMPROP_PARENT, &composed);
    // A plain image below full opacity is blended through the stand-in
    // opaque alpha row, one of the composition records.
    const int32_t opacity = 128;
    SetFilmProp(image, FILMPROP_OPACITY, &opacity);
    Install(holding, kHolding);
    Install(counting, kCounting);
    const int32_t on = 1;
    SetQORProp(QORPROP_AUTO_REDRAW, &on);

    // One whole pass composes the image (the counting draw runs no earlier).
    CallFilmMethod(image, FILMMETHOD_REFRESH, nullptr);
    Mark(counting);
    {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [] { return gate->passes > 0; });
        gate->armed = true;
    }
    // The worker is held in a pass that will compose the image once released.
    Mark(holding);
    CallFilmMethod(image, FILMMETHOD_REFRESH, nullptr);
    Mark(counting);
    {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [] { return gate->held; });
    }
    std::exit(0);
}

TEST(ExitWhileComposing, CompositionRecordsOutliveTheWorker) {
    EXPECT_EXIT(ExitWhileComposing(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
