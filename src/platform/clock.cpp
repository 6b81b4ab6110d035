#include "platform/clock.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/spin_wait.h"

namespace qor::platform {

namespace {

// A thread blocked in a manual sleep; lives on that thread's stack.
struct Sleeper {
    uint64_t deadline;
    bool participant;
    Sleeper* next;
};

// How long a lock-step wait watches before it blocks: the hand-overs
// between the host and the worker, twice a frame, mostly come sooner (the
// host composes a frame, the worker presents it). Only the manual clock
// watches; real-time sleeps block at once.
constexpr std::chrono::milliseconds kWatchBeforeBlocking{1};

struct ManualClock {
    std::mutex mutex;
    std::condition_variable changed;   // time moved, a sleeper came or went, a participant left
    std::atomic<uint64_t> changes{0};  // counts the notifications of `changed`
    std::atomic<bool> inUse{false};
    std::atomic<uint64_t> now{0};  // 64 bits inside, so deadlines never wrap
    bool released = false;
    int32_t participants = 0;
    Sleeper* sleepers = nullptr;
    // Where the two sides of the lock-step last ran: a waiter on the same
    // processor as the side it waits for yields at once instead of pausing,
    // as that side cannot run before it does (a host pinned to one core).
    std::atomic<int32_t> moverCpu{-1};
    std::atomic<int32_t> participantCpu{-1};

    // Every participant sleeps towards a deadline still ahead. Caller holds mutex.
    bool Settled() const {
        int32_t waiting = 0;
        const uint64_t t = now.load(std::memory_order_relaxed);
        // A sleeper already due does not count, though still linked: with the clock at 16, a
        // deadline of 16 means its thread has yet to run. With no participants, 0 >= 0 settles at
        // once.
        for (const Sleeper* s = sleepers; s; s = s->next) {
            if (s->participant && s->deadline > t) ++waiting;
        }
        return waiting >= participants;
    }

    // Caller holds mutex.
    void Changed() {
        changes.fetch_add(1, std::memory_order_release);
        changed.notify_all();
    }

    // Waits under `lock` until ready() holds: watches for a change without
    // the lock for a while, then blocks on `changed`. `awaitedCpu`: where
    // the side that makes ready() hold last ran.
    template <class Ready>
    void Await(std::unique_lock<std::mutex>& lock, const std::atomic<int32_t>& awaitedCpu, Ready ready) {
        const auto until = std::chrono::steady_clock::now() + kWatchBeforeBlocking;
        const int32_t cpu = sched_getcpu();
        const int32_t pauses =
            cpu >= 0 && cpu == awaitedCpu.load(std::memory_order_relaxed) ? 0 : kPausesPerYield;
        while (!ready()) {
            const uint64_t seen = changes.load(std::memory_order_relaxed);
            lock.unlock();
            const bool moved =
                SpinUntil([&] { return changes.load(std::memory_order_acquire) != seen; }, until, pauses);
            lock.lock();
            if (!moved) {
                changed.wait(lock, ready);
                return;
            }
        }
    }

    void Unlink(Sleeper* sleeper) {
        for (Sleeper** link = &sleepers; *link; link = &(*link)->next) {
            if (*link == sleeper) {
                *link = sleeper->next;
                return;
            }
        }
    }
};

ManualClock& Clock() {
    static ManualClock clock;
    return clock;
}

thread_local bool tParticipant = false;
thread_local bool tMovesClock = false;

}  // namespace

uint32_t TimeGetTime() {
    ManualClock& c = Clock();
    if (c.inUse.load(std::memory_order_acquire)) return static_cast<uint32_t>(c.now.load());
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SleepRealTime(uint32_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Sleep(uint32_t ms) {
    ManualClock& c = Clock();
    if (ms == 0 || !c.inUse.load(std::memory_order_acquire)) {
        SleepRealTime(ms);
        return;
    }
    std::unique_lock lock(c.mutex);
    if (!c.inUse || c.released) return;
    Sleeper self{c.now.load() + ms, tParticipant, c.sleepers};
    c.sleepers = &self;
    if (tParticipant) c.participantCpu.store(sched_getcpu(), std::memory_order_relaxed);
    c.Changed();
    c.Await(lock, c.moverCpu, [&] { return !c.inUse || c.released || c.now.load() >= self.deadline; });
    c.Unlink(&self);
}

void UseManualClock(bool manual) {
    tMovesClock = manual;
    ManualClock& c = Clock();
    std::lock_guard lock(c.mutex);
    c.now.store(0);
    c.inUse.store(manual, std::memory_order_release);
    c.Changed();
}

bool ManualClockInUse() { return Clock().inUse.load(std::memory_order_acquire); }

bool AdvanceClock(uint32_t ms) {
    tMovesClock = true;
    ManualClock& c = Clock();
    std::unique_lock lock(c.mutex);
    if (!c.inUse) return false;
    c.now.store(c.now.load() + ms);
    c.moverCpu.store(sched_getcpu(), std::memory_order_relaxed);
    c.Changed();
    c.Await(lock, c.participantCpu, [&] { return !c.inUse || c.Settled(); });
    return true;
}

bool ClockSettled() {
    ManualClock& c = Clock();
    std::lock_guard lock(c.mutex);
    return c.inUse && c.Settled();
}

bool ThisThreadMovesClock() { return tMovesClock; }

void JoinClock() {
    ManualClock& c = Clock();
    std::lock_guard lock(c.mutex);
    ++c.participants;
}

void BindClockParticipant() { tParticipant = true; }

void LeaveClock() {
    tParticipant = false;
    ManualClock& c = Clock();
    std::lock_guard lock(c.mutex);
    if (c.participants > 0) --c.participants;
    c.Changed();
}

void ReleaseSleepers(bool released) {
    ManualClock& c = Clock();
    std::lock_guard lock(c.mutex);
    c.released = released;
    c.Changed();
}

}  // namespace qor::platform
