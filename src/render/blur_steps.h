#pragma once
// The blur pass in vector steps, written once for both widths of
// vector_lanes.h. A vector kernel's file includes this after defining
// QOR_LANES_INLINE as the attributes of its instruction set; the contents
// are private to that file.
//
// A step works in 16-bit lanes. With a the sum of the four neighbours, c
// the centre and s = a + c, the weighted sum is 115 a + 51 c = 64 (a + 51 s
// / 64), so the result is (a + floor(51 s / 64)) >> 3: the floor of the
// whole divided by 512 is that of its integer part divided by 8. floor(51 s /
// 64) is the upper half of s x 52224 (51 x 1024), and a + that stays below
// 2048, so no lane ever wraps.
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

// Half a vector of results, from the sum of a value's four neighbours and
// the value.
template <typename V>
QOR_LANES_INLINE V Blurred(V around, V centre, V weight) {
    return ShiftRight16<3>(Add16(around, MulHighUnsigned16(Add16(around, centre), weight)));
}

// The sum of the values 3 before and 3 after those at place `at` of `row`.
// `Permuted` takes them from the aligned vectors around them (512-bit steps
// over 16-bit values only), as a 64-byte load 6 bytes off a line is split
// across two lines and costs more than the permutation; it reads half a
// vector before and after the place.
template <bool Permuted, typename V, typename Source>
QOR_LANES_INLINE V Sides(const Source* row, size_t at) {
    if constexpr (Permuted) {
        constexpr size_t half = sizeof(V) / 2;
        const V before = LoadLanes<V>(row + at - half), here = LoadLanes<V>(row + at),
                after = LoadLanes<V>(row + at + half);
        return Add16(Lanes16From<half - 3>(before, here), Lanes16From<3>(here, after));
    } else {
        return Add16(LoadAsLanes<V>(row + at - 3), LoadAsLanes<V>(row + at + 3));
    }
}

// Half a vector of results from place `at` of the row at `centre`, and with
// `Pair` of the row below it too, which shares the loads of the two middle
// rows.
template <bool Pair, bool Permuted, typename V, typename Source>
QOR_LANES_INLINE void BlurLanes(V* results, const Source* up, const Source* centre, const Source* down,
                                const Source* under, size_t at, V weight) {
    const V middle = LoadAsLanes<V>(centre + at), lower = LoadAsLanes<V>(down + at);
    const V around = Add16(Add16(LoadAsLanes<V>(up + at), lower), Sides<Permuted, V>(centre, at));
    results[0] = Blurred(around, middle, weight);
    if constexpr (Pair) {
        const V aroundBelow = Add16(Add16(middle, LoadAsLanes<V>(under + at)), Sides<Permuted, V>(down, at));
        results[1] = Blurred(aroundBelow, lower, weight);
    }
}

// The vector of results from place `at`, of one row or two.
template <bool Pair, bool Permuted, typename V, typename Target, typename Source>
QOR_LANES_INLINE void BlurStep(Target* dst, Target* below, const Source* up, const Source* centre,
                               const Source* down, const Source* under, size_t at, V weight) {
    constexpr size_t half = sizeof(V) / 2;
    V low[2], high[2];
    BlurLanes<Pair, Permuted>(low, up, centre, down, under, at, weight);
    BlurLanes<Pair, Permuted>(high, up, centre, down, under, at + half, weight);
    StoreFromLanes(dst + at, low[0], high[0]);
    if constexpr (Pair) StoreFromLanes(below + at, low[1], high[1]);
}

// The pass's row of bytes: the picture row it reads or writes.
QOR_LANES_INLINE uintptr_t PictureBytes(const uint8_t* dst, const uint16_t*) {
    return reinterpret_cast<uintptr_t>(dst);
}
QOR_LANES_INLINE uintptr_t PictureBytes(const uint16_t*, const uint8_t* centre) {
    return reinterpret_cast<uintptr_t>(centre);
}

// n >= sizeof(V). One vector at the row's start, then whole vectors from
// where the picture row's bytes start a vector on an aligned address (so
// that none of its accesses is split across two cache lines; the sweep lays
// the work rows out to match), and one more ending at the row's end. Steps
// may write values of the one before again: the same values, as the rows
// read are not the rows written.
template <bool Pair, typename V, typename Target, typename Source>
QOR_LANES_INLINE void BlurSteps(Target* dst, Target* below, const Source* up, const Source* centre,
                                const Source* down, const Source* under, size_t n) {
    constexpr size_t step = sizeof(V);
    constexpr size_t half = step / 2;
    constexpr bool permutable = sizeof(V) == 64 && sizeof(Source) == 2;  // 512-bit steps, 16-bit values
    const V weight = Splat16<V>(51 * 1024);
    const uintptr_t bytes = PictureBytes(dst, centre);
    for (size_t i = 0;;) {
        // The values 3 before and after the row are readable, no more.
        if (permutable && i + 3 >= half && i + step + half <= n + 3) {
            BlurStep<Pair, permutable>(dst, below, up, centre, down, under, i, weight);
        } else {
            BlurStep<Pair, false>(dst, below, up, centre, down, under, i, weight);
        }
        if (i + step == n) return;
        i += step - (bytes + i) % step;
        if (i + step > n) i = n - step;
    }
}

// One row, or two where `below` is set.
template <typename V, typename Target, typename Source>
QOR_LANES_INLINE void BlurSteps(Target* dst, Target* below, const Source* up, const Source* centre,
                                const Source* down, const Source* under, size_t n) {
    if (below == nullptr) return BlurSteps<false, V>(dst, below, up, centre, down, under, n);
    BlurSteps<true, V>(dst, below, up, centre, down, under, n);
}

}  // namespace
}  // namespace qor
