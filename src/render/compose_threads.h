#pragma once
// The composition threads: a pool that runs the bands of one composition or
// presentation step at once, the calling thread taking bands too. With one
// thread (the default) everything runs on the caller and no thread starts.
#include <cstdint>

namespace qor {

constexpr int32_t kMaxComposeThreads = 64;

// Threads that compose and present from the next step on, 1 to
// kMaxComposeThreads (the caller counts as one).
void SetComposeThreads(int32_t count);
int32_t ComposeThreads();

// How many bands to cut a step of `pixels` pixels over `rows` rows into:
// 1 with one thread, and for small work, which one thread does faster (a
// typed character, one moving sprite); otherwise a few per thread, so that
// a thread done early takes another.
int32_t BandsFor(int64_t pixels, int64_t rows);

using BandWork = void (*)(void* context, int32_t band);
// Runs work(context, b) for every b in 0 .. bands - 1 and returns when all
// have run. The bands must touch disjoint memory: they run at once, in no
// particular order, on as many threads as there are.
void RunBands(int32_t bands, BandWork work, void* context);

// Ends the pool's threads, so that a stopped engine holds none; the next
// RunBands starts them again.
void StopComposeThreads();

}  // namespace qor
