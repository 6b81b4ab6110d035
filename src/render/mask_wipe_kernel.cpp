// The mask wipe, per row. What happens to a pixel depends only on its map
// value, so each frame first settles the 256 cases (the only divisions), and
// the reference row loop is a lookup, a skip scan and a blend.
#include <cstring>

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
    for (int32_t m = 0; m < 256; ++m) {
        weights.lanes[m] = static_cast<uint16_t>(weights.weight[m]) * 0x0001000100010001ull;
    }
    int32_t lastTurning = 255;
    while (lastTurning > 0 && weights.weight[lastTurning] == kWipeSkip) --lastTurning;
    int32_t lastNew = 0;
    while (lastNew < 255 && weights.weight[lastNew + 1] == 256) ++lastNew;
    weights.skipFrom = static_cast<uint8_t>(lastTurning);
    weights.newBelow = static_cast<uint8_t>(lastNew);
}

void MaskWipeRow(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map, int32_t width,
                 const WipeWeights& weights) {
    int32_t x = 0;
    while (x < width) {
        const int32_t w = weights.weight[map[x]];
        const size_t at = static_cast<size_t>(x) * 3;
        int32_t next = x + 1;
        if (w == kWipeSkip || w == 256) {
            // A run not reached yet is passed over, a run behind the edge is
            // one copy of the new pixels; each takes one scan of the map.
            while (next < width && weights.weight[map[next]] == w) ++next;
            if (w == 256) std::memcpy(dst + at, neu + at, static_cast<size_t>(next - x) * 3);
        } else {
            for (size_t c = at; c < at + 3; ++c) {
                const int32_t o = old[c];
                dst[c] = static_cast<uint8_t>(o + (((neu[c] - o) * w) >> 8));
            }
        }
        x = next;
    }
}

MaskWipeRowKernel MaskWipeRowFor(InstructionSet set) {
#if defined(__x86_64__) || defined(__i386__)
    switch (set) {
        case InstructionSet::Avx512:
        case InstructionSet::Avx2:
            return MaskWipeRowAvx2;
        case InstructionSet::Sse2:
            return MaskWipeRowSse2;
        case InstructionSet::Scalar:
            break;
    }
#else
    (void)set;
#endif
    return MaskWipeRow;
}

}  // namespace qor
