#pragma once
// The blur pass in vector steps, written once for both widths of
// vector_lanes.h. A vector kernel's file includes this after defining
// QOR_LANES_INLINE as the attributes of its instruction set; the contents
// are private to that file.
//
// A step works in 16-bit lanes. With b the sum of all five values and c the
// centre, the weighted sum 115 (b - c) + 51 c = 115 b - 64 c reaches 130305:
// one bit more than a lane holds. Its half, 57 b + floor(b / 2) - 32 c, stays
// below 65536 and keeps every bit that the shift by 9 keeps; the lanes may
// wrap on the way, as only that final value has to fit.
#include <cstddef>
#include <cstdint>

#include "render/vector_lanes.h"

#ifndef QOR_LANES_INLINE
#error "define QOR_LANES_INLINE before including blur_steps.h"
#endif

namespace qor {
namespace {

// A vector of lanes: half a vector of bytes widened, or 16-bit values as
// they are.
template <typename V>
QOR_LANES_INLINE V LoadAsLanes(const uint8_t* p) {
    return LoadWidened<V>(p);
}
template <typename V>
QOR_LANES_INLINE V LoadAsLanes(const uint16_t* p) {
    return LoadLanes<V>(p);
}

// A whole vector of values, bytes or 16-bit, from two vectors of lanes.
template <typename V>
QOR_LANES_INLINE void StoreFromLanes(uint8_t* p, V low, V high) {
    StoreNarrowed(p, low, high);
}
template <typename V>
QOR_LANES_INLINE void StoreFromLanes(uint16_t* p, V low, V high) {
    StoreLanes(p, low);
    StoreLanes(p + sizeof(V) / 2, high);
}

// Half a vector of results, from the values at the three row pointers.
template <typename V, typename Source>
QOR_LANES_INLINE V BlurLanes(const Source* up, const Source* centre, const Source* down, V weight57) {
    const V middle = LoadAsLanes<V>(centre);
    const V sum = Add16(Add16(Add16(LoadAsLanes<V>(up), LoadAsLanes<V>(down)),
                              Add16(LoadAsLanes<V>(centre - 3), LoadAsLanes<V>(centre + 3))),
                        middle);
    const V half = Sub16(Add16(MulLow16(sum, weight57), ShiftRight16<1>(sum)), ShiftLeft16<5>(middle));
    return ShiftRight16<8>(half);
}

// n >= sizeof(V). Whole vectors from the row's start, and one more ending
// at its end, which may write values of the one before again: the same
// values, as the rows read are not the row written.
template <typename V, typename Target, typename Source>
QOR_LANES_INLINE void BlurSteps(Target* dst, const Source* up, const Source* centre, const Source* down,
                                size_t n) {
    constexpr size_t step = sizeof(V);
    constexpr size_t half = step / 2;
    const V weight57 = Opaque(Splat16<V>(57));
    for (size_t i = 0;; i += step) {
        if (i + step > n) i = n - step;
        StoreFromLanes(dst + i, BlurLanes<V>(up + i, centre + i, down + i, weight57),
                       BlurLanes<V>(up + i + half, centre + i + half, down + i + half, weight57));
        if (i + step == n) return;
    }
}

}  // namespace
}  // namespace qor
