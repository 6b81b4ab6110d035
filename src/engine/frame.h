#pragma once
// The worker's frame cycle and the handlers of its per-frame Commands.
#include <cstdint>

namespace qor {

// Counts the worker in workerCount and on the clock, then starts its thread;
// false (and uncounted) when the thread cannot be started.
bool StartWorker();
// Waits, polling every 10 ms of real time, until the worker has left its
// loop, and joins its thread. Harmless when none runs.
void StopWorker();

int32_t ApplyRedraw();
int32_t RedrawDisplay(int32_t row);
int32_t RedrawFilmNow(int32_t filmId);
int32_t ApplyBlt();

}  // namespace qor
