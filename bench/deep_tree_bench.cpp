// Building and removing large trees through the exports: a chain of nested
// Films as deep as a large table, each the only child of the one before it,
// and a display with as many children side by side; RemoveFilmChildren
// takes each away whole.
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

enum class Shape { kChain, kWide };

// Hangs `films` Films under a new display, nested or side by side, and
// returns the Film to remove them with: the chain's top, or the display.
int32_t Build(Shape shape, int32_t films) {
    const int32_t display = AddFilm(FILMTYPE_WORD_DISPLAY);
    const int32_t size[2] = {8, 8};
    SetFilmProp(display, FILMPROP_SIZE, size);
    SetFilmProp(display, FILMPROP_IMAGE_SIZE, size);
    int32_t parent = display;
    for (int32_t i = 0; i < films; ++i) {
        const int32_t film = AddFilm(FILMTYPE_WORD_TRANSPARENT_GROUP);
        SetFilmProp(film, FILMPROP_SIZE, size);
        SetFilmProp(film, FILMPROP_PARENT, &parent);
        if (shape == Shape::kChain) parent = film;
    }
    return shape == Shape::kChain ? display + 1 : display;
}

void BM_Build(benchmark::State& state, Shape shape) {
    const int32_t films = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Start(films + 1);
        state.ResumeTiming();
        Build(shape, films);
        state.PauseTiming();
        Stop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * films);
}

void BM_Remove(benchmark::State& state, Shape shape) {
    const int32_t films = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Start(films + 1);
        const int32_t top = Build(shape, films);
        state.ResumeTiming();
        RemoveFilmChildren(top);
        state.PauseTiming();
        Stop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * films);
}

// 1000 and 100,000 Films, nested or side by side; one run each, as every run
// starts the engine afresh.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK_CAPTURE(BM_Build, Chain, Shape::kChain)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Remove, Chain, Shape::kChain)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Build, Wide, Shape::kWide)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Remove, Wide, Shape::kWide)->Apply(Sizes);

}  // namespace
