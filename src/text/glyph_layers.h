#pragma once
// Stacking the layers of a decorated character in one plane pixel: each
// layer a coverage 0..255 and a colour, put over the ones below it. Integer
// arithmetic with a common denominator, so a pixel that only one layer
// covers takes that layer's colour and coverage exactly.
#include <cstdint>

namespace qor {

struct GlyphLayer {
    uint32_t alpha;  // 0..255
    uint32_t color;  // COLORREF: red in the low byte
};

// Layers topmost first. Returns the stack's coverage; *color receives its
// colour (left alone when nothing covers the pixel).
template <int N>
uint32_t StackGlyphLayers(const GlyphLayer (&layers)[N], uint32_t* color) {
    static_assert(N >= 1 && N <= 4, "255^N must fit the weights");
    // Weight of layer i: its alpha times what the layers above let through,
    // on the denominator 255^(N-1).
    uint64_t weights[N];
    uint64_t through = 1;
    uint64_t total = 0;
    for (int i = 0; i < N; ++i) {
        uint64_t scale = 1;
        for (int j = i + 1; j < N; ++j) scale *= 255;
        weights[i] = layers[i].alpha * through * scale;
        total += weights[i];
        through *= 255 - layers[i].alpha;
    }
    if (total == 0) return 0;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint64_t sum = 0;
        for (int i = 0; i < N; ++i) sum += uint64_t{(layers[i].color >> shift) & 0xFF} * weights[i];
        out |= static_cast<uint32_t>((sum + total / 2) / total) << shift;
    }
    *color = out;
    uint64_t denominator = 1;
    for (int i = 1; i < N; ++i) denominator *= 255;
    return static_cast<uint32_t>((total + denominator / 2) / denominator);
}

}  // namespace qor
