// The transition effects' draws on 1280 x 720, 1920 x 1080 and 3840 x 2160
// pictures, in milliseconds and megapixels per second, each with the least,
// median and greatest time of its repetitions; the blurs and the mask wipe
// also on 2, 4 and 8 composition threads. The three cross-fades compute the
// same bytes, so their figures compare the one-, four- and eight-byte loops
// directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "film/film.h"
#include "qor/qor.h"
#include "render/compose_threads.h"

namespace {

// The rule image of a mask wipe: a left-to-right gradient, as wipes usually
// have, or noise, the worst case for the skip scan.
enum class Rule { Gradient, Noise };

// The effect Film, its child with a mask, and their memory.
struct Scene {
    Film film{};
    Film child{};
    std::vector<uint8_t> pixels, childPixels, mask;

    Scene(int32_t width, int32_t height, Rule rule) {
        const size_t stride = static_cast<size_t>(width) * 3;
        std::mt19937 random(1);
        for (auto* plane : {&pixels, &childPixels}) {
            plane->resize(stride * height);
            for (auto& b : *plane) b = static_cast<uint8_t>(random());
        }
        mask.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < mask.size(); ++i) {
            mask[i] = static_cast<uint8_t>(rule == Rule::Noise ? random() : i % width * 256 / width);
        }
        Plane(film, pixels, width, height);
        Plane(child, childPixels, width, height);
        PixelBuffer& m = child.image.mask;
        m.width = m.clipWidth = width;
        m.height = m.clipHeight = height;
        m.stride = static_cast<uint32_t>(width);
        m.bytesPerPixel = 1;
        m.bits = mask.data();
        child.image.maskWidth = width;
        child.image.maskHeight = height;
        film.firstChild = &child;
        film.childCount = 1;
        child.parent = &film;
    }

    static void Plane(Film& f, std::vector<uint8_t>& memory, int32_t width, int32_t height) {
        PixelBuffer& p = f.image.pixels;
        p.width = p.clipWidth = width;
        p.height = p.clipHeight = height;
        p.stride = static_cast<uint32_t>(width) * 3;
        p.bytesPerPixel = 3;
        p.bits = memory.data();
        f.image.imageWidth = width;
        f.image.imageHeight = height;
        f.rect = {0, 0, width, height};
    }
};

// What one row of the table draws: the effect, its progress and, for the
// mask wipe, the soft-edge width and the rule. A blur keeps its last result
// and goes on from there: `fromScratch` makes every timed draw start from
// the snapshot (an untimed draw at progress 0 comes first), `rise` moves the
// progress up by that much every draw, starting again after 256.
struct Draw {
    int32_t id;
    int32_t progress;
    int32_t edge = 16;
    Rule rule = Rule::Gradient;
    bool fromScratch = false;
    int32_t rise = 0;
};

void DrawEffect(benchmark::State& state, Draw draw) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    qor::SetComposeThreads(static_cast<int32_t>(state.range(2)));
    auto scene = std::make_unique<Scene>(width, height, draw.rule);
    const RedrawFuncs funcs = *GetRedrawFuncs(draw.id);
    if (funcs.attach(&scene->film) != 0) {
        state.SkipWithError("attach refused");
        return;
    }
    // The mask wipe reads its progress and edge width from the child.
    scene->film.effectParam1 = scene->child.effectParam1 = draw.progress;
    scene->child.effectLevel = draw.edge;
    for (auto _ : state) {
        if (draw.fromScratch) {
            state.PauseTiming();
            scene->film.effectParam1 = 0;
            funcs.draw(&scene->film);
            scene->film.effectParam1 = draw.progress;
            state.ResumeTiming();
        }
        if (draw.rise != 0)
            scene->film.effectParam1 = (scene->film.effectParam1 + draw.rise) % (256 + draw.rise);
        funcs.draw(&scene->film);
        benchmark::ClobberMemory();
    }
    funcs.detach(&scene->film);
    qor::SetComposeThreads(1);
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * width * height / 1e6, benchmark::Counter::kIsRate);
}

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Greatest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void Repeated(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Repetitions(7)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", Least)->ComputeStatistics("max", Greatest);
}

void AddSizes(benchmark::internal::Benchmark* b, int64_t threads) {
    b->Args({1280, 720, threads})->Args({1920, 1080, threads})->Args({3840, 2160, threads});
}

// Every effect at the three sizes on one thread, repeated, with only the
// least, median and greatest of the repetitions (and the mean and spread
// Google Benchmark always adds) in the output.
void Sizes(benchmark::internal::Benchmark* b) {
    AddSizes(b, 1);
    Repeated(b);
}

// The effects that cut their work into bands, also on more composition
// threads.
void SizesAndThreads(benchmark::internal::Benchmark* b) {
    for (int64_t threads : {1, 2, 4, 8}) AddSizes(b, threads);
    Repeated(b);
}

BENCHMARK_CAPTURE(DrawEffect, CrossfadeByte, Draw{REDRAWFUNC_CROSSFADE, 128})->Apply(Sizes);
BENCHMARK_CAPTURE(DrawEffect, CrossfadeWord, Draw{REDRAWFUNC_CROSSFADE_WORD, 128})->Apply(Sizes);
BENCHMARK_CAPTURE(DrawEffect, CrossfadeSimd, Draw{REDRAWFUNC_CROSSFADE_SIMD, 128})->Apply(Sizes);
BENCHMARK_CAPTURE(DrawEffect, FadeLevel, Draw{REDRAWFUNC_FADE_LEVEL, 192})->Apply(Sizes);
BENCHMARK_CAPTURE(DrawEffect, BlurOneIteration, Draw{REDRAWFUNC_BLUR_STEP, 0})->Apply(SizesAndThreads);
BENCHMARK_CAPTURE(DrawEffect, BlurSixteenIterations,
                  Draw{.id = REDRAWFUNC_BLUR, .progress = 256, .fromScratch = true})
    ->Apply(SizesAndThreads);
// A blur that grows by one iteration a frame, as a transition shows it.
BENCHMARK_CAPTURE(DrawEffect, BlurRising, Draw{.id = REDRAWFUNC_BLUR, .progress = 0, .rise = 16})
    ->Apply(Sizes);
// Half way: about half the pixels are passed over, a band is mixed, the rest
// take the new picture.
BENCHMARK_CAPTURE(DrawEffect, MaskWipe, Draw{REDRAWFUNC_MASK_WIPE, 136})->Apply(SizesAndThreads);
BENCHMARK_CAPTURE(DrawEffect, MaskWipeNoise, Draw{REDRAWFUNC_MASK_WIPE, 136, 16, Rule::Noise})->Apply(Sizes);
// An edge as wide as the rule's range at its start: every changed pixel is
// mixed, each with a weight of its own.
BENCHMARK_CAPTURE(DrawEffect, MaskWipeNoiseAllInEdge, Draw{REDRAWFUNC_MASK_WIPE, 256, 256, Rule::Noise})
    ->Apply(SizesAndThreads);

}  // namespace
