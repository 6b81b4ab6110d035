#pragma once
// The engine's millisecond clock and sleep. Both go through one switch: real
// time, or a manual clock that the host advances (see host.h), with which the
// frame cycle runs in lock-step.
//
// Lock-step works by counting participants: threads (the worker) whose
// sleeps the manual clock paces. AdvanceClock returns once every participant
// is blocked in a sleep whose deadline has not come, or has left, so all the
// work that became due has been done.
#include <cstdint>

namespace qor::platform {

uint32_t TimeGetTime();           // milliseconds, wrapping modulo 2^32
void Sleep(uint32_t ms);          // 0 yields the processor; on the manual clock others wait for manual time
void SleepRealTime(uint32_t ms);  // always real time, for waits the manual clock must not pace

// Switches between real time and a manual clock that starts at 0.
void UseManualClock(bool manual);
bool ManualClockInUse();

// Moves the manual clock and waits as described above; false when the manual
// clock is not in use.
bool AdvanceClock(uint32_t ms);

// True when the manual clock is in use and every participant waits for it,
// so nothing will happen until the clock moves.
bool ClockSettled();
// True on a thread that switched the manual clock on or advanced it: waiting
// there for the clock to move would wait for the waiter itself.
bool ThisThreadMovesClock();

// A participant is counted by JoinClock on the thread that starts it (so an
// advance waits for it from the start) and identifies itself with
// BindClockParticipant on its own thread; LeaveClock uncounts it.
void JoinClock();
void BindClockParticipant();
void LeaveClock();

// While released, manual sleeps return at once, so a stopping engine never
// waits for a host that no longer advances the clock.
void ReleaseSleepers(bool released);

}  // namespace qor::platform
