// The mask wipe, per row. What happens to a pixel depends only on its map
// value, so each frame first settles the 256 cases (the only divisions), and
// the row loop is a lookup, a skip scan and a blend.
#include "render/effect_kernels.h"

namespace qor {

void BuildWipeWeights(WipeWeights& weights, int64_t t, int32_t a) {
    weights.weight[0] = kWipeSkip;  // the picture did not change there
    for (int32_t m = 1; m < 256; ++m) {
        const int64_t d = t - m;
        int16_t w;
        if (d < 0) {
            w = kWipeSkip;  // beyond the threshold: not reached yet
        } else if (d > a) {
            w = 256;  // also every d > 0 when a is 0, which never divides
        } else if (d == 0) {
            w = 0;
        } else {
            w = static_cast<int16_t>(d * 256 / a);
        }
        weights.weight[m] = w;
    }
}

void MaskWipeRow(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map, int32_t width,
                 const WipeWeights& weights) {
    int32_t x = 0;
    while (x < width) {
        while (x < width && weights.weight[map[x]] == kWipeSkip) ++x;
        for (; x < width; ++x) {
            const int32_t w = weights.weight[map[x]];
            if (w == kWipeSkip) break;
            const size_t at = static_cast<size_t>(x) * 3;
            for (size_t c = at; c < at + 3; ++c) {
                const int32_t o = old[c];
                dst[c] = static_cast<uint8_t>(o + (((neu[c] - o) * w) >> 8));
            }
        }
    }
}

}  // namespace qor
