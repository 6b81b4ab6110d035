// The transition effects' draws on a 1280 x 720 picture, in megapixels per
// second. The three cross-fades compute the same bytes, so their figures
// compare the one-, four- and eight-byte loops directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "film/film.h"
#include "qor/qor.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr uint32_t kStride = kWidth * 3;

// The effect Film, its child with a mask, and their memory.
struct Scene {
    Film film{};
    Film child{};
    std::vector<uint8_t> pixels, childPixels, mask;

    // The rule image is a left-to-right gradient, as wipes usually have, or
    // noise, the worst case for the skip scan.
    explicit Scene(bool noiseMask) {
        std::mt19937 random(1);
        for (auto* plane : {&pixels, &childPixels}) {
            plane->resize(static_cast<size_t>(kStride) * kHeight);
            for (auto& b : *plane) b = static_cast<uint8_t>(random());
        }
        mask.resize(static_cast<size_t>(kWidth) * kHeight);
        for (size_t i = 0; i < mask.size(); ++i) {
            mask[i] = static_cast<uint8_t>(noiseMask ? random() : i % kWidth * 256 / kWidth);
        }
        Plane(film, pixels);
        Plane(child, childPixels);
        PixelBuffer& m = child.image.mask;
        m.width = m.clipWidth = kWidth;
        m.height = m.clipHeight = kHeight;
        m.stride = kWidth;
        m.bytesPerPixel = 1;
        m.bits = mask.data();
        child.image.maskWidth = kWidth;
        child.image.maskHeight = kHeight;
        film.firstChild = &child;
        film.childCount = 1;
        child.parent = &film;
    }

    static void Plane(Film& f, std::vector<uint8_t>& memory) {
        PixelBuffer& p = f.image.pixels;
        p.width = p.clipWidth = kWidth;
        p.height = p.clipHeight = kHeight;
        p.stride = kStride;
        p.bytesPerPixel = 3;
        p.bits = memory.data();
        f.image.imageWidth = kWidth;
        f.image.imageHeight = kHeight;
        f.rect = {0, 0, kWidth, kHeight};
    }
};

void DrawEffect(benchmark::State& state, int32_t id, int32_t progress, bool noiseMask = false) {
    auto scene = std::make_unique<Scene>(noiseMask);
    const RedrawFuncs funcs = *GetRedrawFuncs(id);
    if (funcs.attach(&scene->film) != 0) {
        state.SkipWithError("attach refused");
        return;
    }
    // The mask wipe reads its progress and edge width from the child.
    scene->film.effectParam1 = scene->child.effectParam1 = progress;
    scene->child.effectLevel = 16;
    for (auto _ : state) {
        funcs.draw(&scene->film);
        benchmark::ClobberMemory();
    }
    funcs.detach(&scene->film);
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(DrawEffect, CrossfadeByte, REDRAWFUNC_CROSSFADE, 128);
BENCHMARK_CAPTURE(DrawEffect, CrossfadeWord, REDRAWFUNC_CROSSFADE_WORD, 128);
BENCHMARK_CAPTURE(DrawEffect, CrossfadeSimd, REDRAWFUNC_CROSSFADE_SIMD, 128);
BENCHMARK_CAPTURE(DrawEffect, FadeLevel, REDRAWFUNC_FADE_LEVEL, 192);
BENCHMARK_CAPTURE(DrawEffect, BlurOneIteration, REDRAWFUNC_BLUR_STEP, 0);
// Half way: about half the pixels are passed over, a band is mixed, the rest
// take the new picture.
BENCHMARK_CAPTURE(DrawEffect, MaskWipe, REDRAWFUNC_MASK_WIPE, 136);
BENCHMARK_CAPTURE(DrawEffect, MaskWipeNoise, REDRAWFUNC_MASK_WIPE, 136, true);

}  // namespace
