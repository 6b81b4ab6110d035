#pragma once
// B(s, d) of every blend mode on vectors of colour bytes as they lie, written
// once for every width on the operations of vector_lanes.h. A vector set's
// file includes this after its lanes header has defined QOR_LANES_INLINE;
// the contents are private to that file.
#include <cstdint>

#include "render/blend_modes.h"
#include "render/vector_lanes.h"

#ifndef QOR_LANES_INLINE
#error "define QOR_LANES_INLINE before including blend_mode_lanes.h"
#endif

namespace qor {
namespace {

// round(s * d / 255) for every byte: per 16-bit lane t = s * d + 128 < 2^16,
// then (t + (t >> 8)) >> 8.
template <typename V>
QOR_LANES_INLINE V MultiplyLanes(V s, V d) {
    const V t = Add16(MulLow16(s, d), Splat16<V>(128));
    return ShiftRight16<8>(Add16(t, ShiftRight16<8>(t)));
}
template <typename V>
QOR_LANES_INLINE V Multiply(V s, V d) {
    if constexpr (sizeof(V) == 64) {
        // 512-bit vectors take the even and the odd bytes of the lanes apart
        // rather than widening them. The odd bytes' result is bits 8..15 of
        // t + (t >> 8), already in place.
        const V low = Splat16<V>(0x00FF), half = Splat16<V>(128);
        const V even = Add16(MulLow16(And(s, low), And(d, low)), half);
        const V odd = Add16(MulLow16(ShiftRight16<8>(s), ShiftRight16<8>(d)), half);
        return EvenOddBytes(ShiftRight16<8>(Add16(even, ShiftRight16<8>(even))),
                            Add16(odd, ShiftRight16<8>(odd)));
    } else {
        return Narrow(MultiplyLanes(WidenLow(s), WidenLow(d)), MultiplyLanes(WidenHigh(s), WidenHigh(d)));
    }
}

// B(s, d) per byte. 255 - x is x ^ 255; overlay flips both inputs and the
// result where d >= 128, which turns its screen half into a multiply.
template <BlendMode mode, typename V>
QOR_LANES_INLINE V BlendBytes(V s, V d) {
    const V full = SplatBytes<V>(255);
    switch (mode) {
        case BlendMode::kNormal:
            return s;
        case BlendMode::kAdd:
            return AddSaturatedUnsigned8(s, d);
        case BlendMode::kSubtract:
            return SubSaturatedUnsigned8(d, s);
        case BlendMode::kMultiply:
            return Multiply(s, d);
        case BlendMode::kScreen:
            return Xor(Multiply(Xor(s, full), Xor(d, full)), full);
        case BlendMode::kOverlay: {
            const V flip = HighBytes(d);
            const V low = Xor(d, flip);  // 0..127
            return Xor(Multiply(Xor(s, flip), Add8(low, low)), flip);
        }
        case BlendMode::kDarken:
            return MinUnsigned8(s, d);
        case BlendMode::kLighten:
            return MaxUnsigned8(s, d);
        case BlendMode::kDifference:
            return Or(SubSaturatedUnsigned8(s, d), SubSaturatedUnsigned8(d, s));
    }
    return s;
}

}  // namespace
}  // namespace qor
