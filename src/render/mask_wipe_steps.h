#pragma once
// The mask wipe's row in spans of one vector of map bytes, written once for
// both widths of vector_lanes.h. A vector kernel's file includes this after
// defining QOR_LANES_INLINE as the attributes of its instruction set; the
// contents are private to that file.
//
// A span whose map values are all skipped, or all behind the edge, is
// settled from the map bytes alone: nothing, or one copy of the new pixels.
// Any other span mixes every pixel without branches: its weights are spread
// to the 3 bytes of each pixel, and a byte becomes bits 8..15 of
// 256 old + (new - old) w, which is old (256 - w) + new w, exact in a 16-bit
// lane for w in 0..256; skipped pixels keep the byte they had.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/effect_kernels.h"
#include "render/vector_lanes.h"

#ifndef QOR_LANES_INLINE
#error "define QOR_LANES_INLINE before including mask_wipe_steps.h"
#endif

namespace qor {
namespace {

// Half a vector of bytes mixed by their weights; a skipped pixel's bytes
// stay as they are in dst.
template <typename V>
QOR_LANES_INLINE V MixLanes(const uint8_t* dst, const uint8_t* old, const uint8_t* neu,
                            const uint16_t* weights) {
    const V w = LoadLanes<V>(weights);
    const V o = LoadWidened<V>(old);
    const V mixed = ShiftRight16<8>(Add16(ShiftLeft16<8>(o), MulLow16(Sub16(LoadWidened<V>(neu), o), w)));
    return Select(mixed, LoadWidened<V>(dst), Equal16(w, Splat16<V>(kWipeSkip)));
}

// The span's pixels one by one, as sizeof(V) pixels are 3 vectors of bytes.
template <typename V>
QOR_LANES_INLINE void MixSpan(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map,
                              const WipeWeights& weights) {
    constexpr size_t pixels = sizeof(V);
    constexpr size_t half = sizeof(V) / 2;
    // Each pixel's four lanes land on its 3 bytes and the next pixel's first.
    uint16_t byteWeights[3 * pixels + 1];
    for (size_t p = 0; p < pixels; ++p) std::memcpy(byteWeights + 3 * p, &weights.lanes[map[p]], 8);
    for (size_t i = 0; i < 3 * pixels; i += sizeof(V)) {
        StoreNarrowed(dst + i, MixLanes<V>(dst + i, old + i, neu + i, byteWeights + i),
                      MixLanes<V>(dst + i + half, old + i + half, neu + i + half, byteWeights + i + half));
    }
}

// width >= sizeof(V). Whole spans from the row's start, and one more ending
// at its end, which may do pixels of the one before again: with the same
// result, as a pixel either keeps its bytes or takes bytes made from the old
// and new pictures alone.
template <typename V>
QOR_LANES_INLINE void MaskWipeSteps(uint8_t* dst, const uint8_t* old, const uint8_t* neu, const uint8_t* map,
                                    int32_t width, const WipeWeights& weights) {
    constexpr int32_t pixels = sizeof(V);
    const V one = SplatBytes<V>(1);
    const V skipFrom = SplatBytes<V>(weights.skipFrom);
    const V newBelow = SplatBytes<V>(weights.newBelow);
    for (int32_t x = 0;; x += pixels) {
        if (x + pixels > width) x = width - pixels;
        const V below = Sub8(LoadBytes<V>(map + x), one);  // map value - 1, so 0 wraps to 255
        const size_t at = static_cast<size_t>(x) * 3;
        if (All(AtLeast8(below, skipFrom))) {
            // not reached yet, or unchanged since the install
        } else if (None(AtLeast8(below, newBelow))) {
            std::memcpy(dst + at, neu + at, 3 * pixels);
        } else {
            MixSpan<V>(dst + at, old + at, neu + at, map + x, weights);
        }
        if (x + pixels == width) return;
    }
}

}  // namespace
}  // namespace qor
