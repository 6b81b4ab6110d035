// Building and removing a chain of nested Films as deep as a large table,
// through the exports: each Film becomes the only child of the one before it,
// then RemoveFilmChildren takes the whole chain away.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "qor/host.h"
#include "qor/qor.h"

namespace {

void Start(int32_t maxFilms) {
    QorUseManualClock(1);
    SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
    InitializeQOR();
}

void Stop() {
    TerminateQOR();
    QorUseManualClock(0);
}

// Returns the top of the chain, hung under a display.
int32_t BuildChain(int32_t depth) {
    const int32_t display = AddFilm(FILMTYPE_WORD_DISPLAY);
    const int32_t size[2] = {8, 8};
    SetFilmProp(display, FILMPROP_SIZE, size);
    SetFilmProp(display, FILMPROP_IMAGE_SIZE, size);
    int32_t parent = display;
    for (int32_t i = 0; i < depth; ++i) {
        const int32_t film = AddFilm(FILMTYPE_WORD_TRANSPARENT_GROUP);
        SetFilmProp(film, FILMPROP_SIZE, size);
        SetFilmProp(film, FILMPROP_PARENT, &parent);
        parent = film;
    }
    return display + 1;
}

void BM_BuildChain(benchmark::State& state) {
    const int32_t depth = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Start(depth + 1);
        state.ResumeTiming();
        BuildChain(depth);
        state.PauseTiming();
        Stop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_BuildChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RemoveChain(benchmark::State& state) {
    const int32_t depth = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Start(depth + 1);
        const int32_t top = BuildChain(depth);
        state.ResumeTiming();
        RemoveFilmChildren(top);
        state.PauseTiming();
        Stop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_RemoveChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
