#pragma once
// A short busy wait ahead of a blocking one. Waking a thread that blocked
// costs tens of microseconds where an idle processor must first be brought
// back (a virtual machine above all), more than most hand-overs between two
// busy threads take; a waiter that watches for a while sees them at once.
#include <chrono>
#include <thread>

namespace qor::platform {

// Watches `done` until `until`: true as soon as it holds, false when the
// time ran out first. Yields after every `pausesPerYield` pauses, so that a
// thread it waits for on the same processor gets to run; a waiter that knows
// it shares the processor with that thread passes 0, as pausing there only
// delays it.
constexpr int32_t kPausesPerYield = 64;

template <class Done>
bool SpinUntil(Done done, std::chrono::steady_clock::time_point until,
               int32_t pausesPerYield = kPausesPerYield) {
    for (;;) {
        if (done()) return true;
        for (int32_t i = 0; i < pausesPerYield; ++i) {
            if (done()) return true;
            __builtin_ia32_pause();
        }
        if (std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::yield();
    }
}

}  // namespace qor::platform
