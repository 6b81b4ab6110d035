// Speed of dirty regions: insertion into lists that fragment under scattered
// rectangles, rectangles already covered (the early exit), full-area
// rectangles that swallow the list, the frames of many moving sprites, and
// the banded cover that composition builds of a region.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "film/region.h"
#include "film/region_cover.h"

namespace {

const qor::Rect kOwner{0, 0, 640, 480};

std::vector<qor::Rect> Scattered(size_t n, int32_t maxSide) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> x(-20, 640), y(-20, 480), side(1, maxSide);
    std::vector<qor::Rect> rects;
    for (size_t i = 0; i < n; ++i) {
        const int32_t l = x(rng), t = y(rng);
        rects.push_back({l, t, l + side(rng), t + side(rng)});
    }
    return rects;
}

// Inserts n scattered rectangles into an empty list, then clears it.
void BM_ScatteredInsertions(benchmark::State& state) {
    const auto rects = Scattered(static_cast<size_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    qor::RegionList list;
    qor::RegionInit(list);
    int64_t finalCount = 0;
    for (auto _ : state) {
        for (const qor::Rect& r : rects) qor::RegionAdd(list, r, kOwner);
        finalCount = qor::RegionCount(list);
        qor::RegionClear(list);
    }
    state.counters["rects"] = static_cast<double>(finalCount);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScatteredInsertions)->ArgsProduct({{16, 64, 256}, {16, 120}});

// A rectangle already covered by a stored one, against lists of growing length.
void BM_CoveredInsertion(benchmark::State& state) {
    qor::RegionList list;
    qor::RegionInit(list);
    const int32_t n = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < n; ++i) qor::RegionAdd(list, {i * 2, 0, i * 2 + 1, 10}, kOwner);
    const qor::Rect last{(n - 1) * 2, 2, (n - 1) * 2 + 1, 8};  // inside the last one: a full pass
    for (auto _ : state) qor::RegionAdd(list, last, kOwner);
    qor::RegionDestroy(list);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoveredInsertion)->Arg(8)->Arg(64)->Arg(256);

// A full-area rectangle replacing a fragmented list.
void BM_FullAreaReplace(benchmark::State& state) {
    const auto rects = Scattered(static_cast<size_t>(state.range(0)), 40);
    qor::RegionList list;
    qor::RegionInit(list);
    for (auto _ : state) {
        state.PauseTiming();
        for (const qor::Rect& r : rects) qor::RegionAdd(list, r, kOwner);
        state.ResumeTiming();
        qor::RegionAdd(list, kOwner, kOwner);
        state.PauseTiming();
        qor::RegionClear(list);
        state.ResumeTiming();
    }
    qor::RegionDestroy(list);
}
BENCHMARK(BM_FullAreaReplace)->Arg(64)->Arg(256);

// Frames of N sprites of 64 x 64 walking over a 1920 x 1080 display: each
// frame adds the old and then the new place of every sprite, as moving a
// Film does.
const qor::Rect kDisplay{0, 0, 1920, 1080};
constexpr int32_t kSpriteFrames = 16;

std::vector<std::vector<qor::Rect>> SpriteFrames(size_t sprites) {
    constexpr int32_t kSide = 64;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> x(0, 1920 - kSide), y(0, 1080 - kSide), step(3, 9);
    std::vector<std::vector<qor::Rect>> places(kSpriteFrames + 1);
    for (size_t i = 0; i < sprites; ++i) {
        int32_t px = x(rng), py = y(rng), dx = step(rng), dy = step(rng);
        for (auto& frame : places) {
            frame.push_back({px, py, px + kSide, py + kSide});
            if (px + dx < 0 || px + dx > 1920 - kSide) dx = -dx;
            if (py + dy < 0 || py + dy > 1080 - kSide) dy = -dy;
            px += dx;
            py += dy;
        }
    }
    std::vector<std::vector<qor::Rect>> frames(kSpriteFrames);
    for (int32_t f = 0; f < kSpriteFrames; ++f) {
        for (size_t i = 0; i < sprites; ++i) {
            frames[f].push_back(places[f][i]);
            frames[f].push_back(places[f + 1][i]);
        }
    }
    return frames;
}

// The list worked out from every frame's additions, then cleared, as a
// reader of the list has it. Reports the list's length.
void BM_MovingSprites(benchmark::State& state) {
    const auto frames = SpriteFrames(static_cast<size_t>(state.range(0)));
    qor::RegionList list;
    qor::RegionInit(list);
    int64_t rects = 0;
    for (auto _ : state) {
        for (const auto& frame : frames) {
            for (const qor::Rect& r : frame) qor::RegionAdd(list, r, kDisplay);
            rects = qor::RegionCount(list);
            qor::RegionClear(list);
        }
    }
    qor::RegionDestroy(list);
    state.counters["rects"] = static_cast<double>(rects);
    state.SetItemsProcessed(state.iterations() * kSpriteFrames * 2 * state.range(0));
}
BENCHMARK(BM_MovingSprites)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same frames as a redraw has them: the additions, then the banded cover
// of their union, read without working out the list.
void BM_MovingSpritesCover(benchmark::State& state) {
    const auto frames = SpriteFrames(static_cast<size_t>(state.range(0)));
    qor::RegionList list;
    qor::RegionInit(list);
    qor::RegionCover cover;
    for (auto _ : state) {
        for (const auto& frame : frames) {
            for (const qor::Rect& r : frame) qor::RegionAdd(list, r, kDisplay);
            const qor::RegionParts parts = qor::RegionUnionParts(list);
            qor::CoverBuild(cover, {parts.listed, parts.added});
            benchmark::DoNotOptimize(cover.bands.data());
            qor::RegionClear(list);
        }
    }
    qor::RegionDestroy(list);
    state.SetItemsProcessed(state.iterations() * kSpriteFrames * 2 * state.range(0));
}
BENCHMARK(BM_MovingSpritesCover)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The cover alone, of every frame's sprite places as added (overlapping) and
// of the disjoint lists worked out from them.
void BM_CoverBuild(benchmark::State& state, bool disjoint) {
    auto frames = SpriteFrames(static_cast<size_t>(state.range(0)));
    size_t rects = 0;
    for (auto& frame : frames) {
        if (disjoint) {
            qor::RegionList list;
            qor::RegionInit(list);
            for (const qor::Rect& r : frame) qor::RegionAdd(list, r, kDisplay);
            frame.assign(qor::RegionRects(list), qor::RegionRects(list) + qor::RegionCount(list));
            qor::RegionDestroy(list);
        }
        rects += frame.size();
    }
    qor::RegionCover cover;
    for (auto _ : state) {
        for (const auto& frame : frames) {
            qor::CoverBuild(cover, frame.data(), static_cast<int32_t>(frame.size()));
            benchmark::DoNotOptimize(cover.bands.data());
        }
    }
    state.counters["rects"] = static_cast<double>(rects) / kSpriteFrames;
    state.counters["bands"] = static_cast<double>(cover.bands.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rects));
}
BENCHMARK_CAPTURE(BM_CoverBuild, overlapping, false)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CoverBuild, disjoint, true)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
