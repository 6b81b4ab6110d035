// Start-up and shut-down: the tables sized by the settings, the queue and
// the worker.
#include <cstdlib>
#include <new>

#include "action/action.h"
#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "engine/frame.h"
#include "film/film.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "qor/qor.h"
#include "render/compose_threads.h"

namespace qor {

namespace {

// Sizes the tables were allocated with; the settings may change once stopped.
int32_t filmSlots = 0;
int32_t actionSlots = 0;

template <typename T>
void FreeArray(T*& array) {
    delete[] array;
    array = nullptr;
}

bool SizeUsable(int32_t n) { return n >= 0 && n <= kMaxTableEntries; }

bool AllocateTables() {
    EngineState& e = Engine();
    if (!SizeUsable(e.maxFilms) || !SizeUsable(e.maxDisplays) || !SizeUsable(e.maxActions)) return false;
    e.filmTable = new (std::nothrow) Film* [e.maxFilms] {};
    e.filmSlotHint = 0;
    e.anySourceLinks = false;
    if (!e.filmTable) return false;
    filmSlots = e.maxFilms;
    e.displayFilm = new (std::nothrow) Film* [e.maxDisplays] {};
    e.targetDC = new (std::nothrow) platform::Handle[e.maxDisplays]{};
    e.highlightRect = new (std::nothrow) Rect[e.maxDisplays];
    e.presentPending = new (std::nothrow) int32_t[e.maxDisplays]{};
    if (!e.displayFilm || !e.targetDC || !e.highlightRect || !e.presentPending) return false;
    for (int32_t row = 0; row < e.maxDisplays; ++row) e.highlightRect[row] = Rect{-1, -1, -1, -1};
    e.actionTable = new (std::nothrow) Action[e.maxActions];
    if (!e.actionTable) return false;
    actionSlots = e.maxActions;
    for (int32_t i = 0; i < actionSlots; ++i) ConstructActionSlot(e.actionTable[i]);
    return true;
}

// Runs whether or not the engine ran; every step skips what is not there.
void ShutDown() {
    EngineState& e = Engine();
    e.running.store(false);
    // The worker may sleep on a manual clock that nobody advances any more.
    platform::ReleaseSleepers(true);
    StopWorker();
    if (QueueReady()) {
        auto drainFinished = HoldDrainLock();  // a drain on another thread ends first
    }
    platform::SleepRealTime(100);
    QueueTearDown();
    if (e.filmTable) {
        for (int32_t i = 0; i < filmSlots; ++i) {
            if (e.filmTable[i]) DeleteFilm(e.filmTable[i]);
            e.filmTable[i] = nullptr;
        }
        FreeArray(e.filmTable);
    }
    filmSlots = 0;
    if (e.actionTable) {
        for (int32_t i = 0; i < actionSlots; ++i) DestroyActionSlot(e.actionTable[i]);
        FreeArray(e.actionTable);
    }
    actionSlots = 0;
    FreeArray(e.displayFilm);
    FreeArray(e.highlightRect);
    FreeArray(e.targetDC);
    FreeArray(e.presentPending);
    StopComposeThreads();  // a stopped engine holds no thread
}

// A host that exits, or unloads the library, while the engine runs would
// otherwise destroy a joinable worker thread (which aborts) and the clock it
// sleeps on (which hangs): stop the worker first. Registered at the first
// start, so it runs before the objects that start built are destroyed.
void StopWorkerAtExit() {
    if (!Engine().running.load()) return;
    Engine().running.store(false);
    platform::ReleaseSleepers(true);
    StopWorker();
}

}  // namespace

}  // namespace qor

extern "C" QOR_API int32_t InitializeQOR(void) noexcept {
    using namespace qor;
    EngineState& e = Engine();
    if (e.running.load()) return -1;
    e.filmCount = 0;
    e.displayCount = 0;
    e.autoRedraw.store(0);
    e.markupImageFilm = -1;
    platform::SetGlyphFallback(false);
    e.lastError.store(QORERR_NONE);
    e.workerCount.store(0);
    ShutDown();  // releases whatever an earlier failed start left
    if (!AllocateTables() || !QueueSetUp()) {
        ShutDown();
        return -1;
    }
    platform::ReleaseSleepers(false);
    e.running.store(true);
    if (!StartWorker()) {
        e.running.store(false);
        ShutDown();
        return -1;
    }
    static const bool stopsAtExit = std::atexit(StopWorkerAtExit) == 0;
    (void)stopsAtExit;
    // On the manual clock the start returns in lock-step: the first frame has
    // run up to its wait.
    platform::AdvanceClock(0);
    return 0;
}

extern "C" QOR_API int32_t TerminateQOR(void) noexcept {
    qor::ShutDown();
    return 0;
}
