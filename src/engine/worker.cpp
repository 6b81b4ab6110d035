// The worker thread: one frame per frame interval, measured from the end of
// one wait to the end of the next.
#include <algorithm>
#include <climits>
#include <thread>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "engine/frame.h"
#include "engine/trace.h"
#include "platform/clock.h"
#include "qor/qor.h"

namespace qor {

namespace {

std::thread theWorker;

// On the manual clock a frame must take time, or an interval of 0 would run
// frames without end between two advances; there every advance makes one.
uint32_t WaitInterval() {
    const auto interval = static_cast<uint32_t>(Engine().frameInterval.load());
    return platform::ManualClockInUse() ? std::max(interval, 1u) : interval;
}

// The yield before the wait lets other threads run between the frame's work
// and its wait. On the manual clock time moves only when the host advances
// it, so the wait follows unless it moved during the frame's work; the
// wait's first sleep gives the processor away anyway, and a yield just before
// it would only hand the processor once more to a host waiting for that sleep.
bool WaitFollows(uint32_t last) {
    return platform::ManualClockInUse() && platform::TimeGetTime() - last < WaitInterval();
}

void FrameCycle() {
    EngineState& e = Engine();
    uint32_t last = platform::TimeGetTime();
    uint32_t elapsed = 0;
    TraceHook("\nNowTask = Start            ");
    while (e.running.load()) {
        // A frame longer than the progress argument can carry counts as the longest.
        ProgressAction(static_cast<int32_t>(std::min<uint32_t>(elapsed, INT32_MAX)));
        if (!e.running.load()) break;
        TraceHook("\nNowTask = Redraw           ");
        Redraw();
        TraceHook("\nNowTask = Exe              ");
        ExeQueue();
        if (!WaitFollows(last)) platform::Sleep(0);
        uint32_t now = platform::TimeGetTime();
        elapsed = now - last;
        bool stopped = false;
        while (elapsed < WaitInterval()) {
            if (!e.running.load()) {
                stopped = true;
                break;
            }
            platform::Sleep(1);
            now = platform::TimeGetTime();
            elapsed = now - last;
        }
        if (stopped) break;
        last = now;
        TraceHook("\nNowTask = Blt              ");
        AppendCommand(kCmdBlt, 0, 0, PropValue{0, 0, nullptr, 0});
        ExeQueue();
    }
}

void WorkerMain() {
    platform::BindClockParticipant();
    FrameCycle();
    platform::LeaveClock();
    Engine().workerCount.fetch_sub(1);
}

}  // namespace

bool StartWorker() {
    Engine().workerCount.fetch_add(1);
    platform::JoinClock();
    try {
        theWorker = std::thread(WorkerMain);
        return true;
    } catch (...) {  // no thread to be had
        platform::LeaveClock();
        Engine().workerCount.fetch_sub(1);
        return false;
    }
}

void StopWorker() {
    while (Engine().workerCount.load() > 0) platform::SleepRealTime(10);
    if (theWorker.joinable()) theWorker.join();
}

}  // namespace qor
