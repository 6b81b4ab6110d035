#pragma once
// The row blenders' lanes that every vector width shares, written once on
// the operations of vector_lanes.h: the exact mix of bytes and the colour
// adjustment of channels in 16-bit lanes. A vector set's lanes header
// includes this after defining QOR_LANES_INLINE as the attributes of its
// instruction set; the contents are private to the file that includes it.
//
// Why the byte mix is exact: a result byte is the low 8 bits of
// d + floor((s - d) * k / 256), which are bits 8..15 of 256 * d + (s - d) * k.
// Those bits depend only on the sum modulo 2^16, so 16-bit products give
// them for any weight byte k.
#include <cstdint>

#include "render/row_blend_ranges.h"
#include "render/vector_lanes.h"

#ifndef QOR_LANES_INLINE
#error "define QOR_LANES_INLINE before including row_blend_lanes.h"
#endif

// The loops over a pixel block's three vectors (or channels) must be
// unrolled, or the vectors go through memory.
#define QOR_EACH_OF_3 _Pragma("GCC unroll 3")

namespace qor {
namespace {

// d + ((s - d) * k >> 8) for every byte, each with its own weight byte, on
// the even and the odd bytes of the 16-bit lanes apart, so that nothing is
// widened: the even byte's difference x times k is taken as the high half of
// x * 256k, whose low byte is (x * k >> 8) mod 256 for a negative x as well;
// the odd byte's is the low half of x * k, whose high byte is the same. The
// two bytes go back together and onto d as bytes.
template <typename V>
QOR_LANES_INLINE V Mix(V d, V s, V k) {
    const V low = Splat16<V>(0x00FF);
    const V even = MulHighUnsigned16(Sub16(And(s, low), And(d, low)), ShiftLeft16<8>(k));
    const V odd = MulLow16(Sub16(ShiftRight16<8>(s), ShiftRight16<8>(d)), ShiftRight16<8>(k));
    return Add8(d, EvenOddBytes(even, odd));
}

// The mix at k = 255 for every byte: 256 d + (s - d) * 255 is 256 s - (s - d),
// whose bits 8..15 are s, less one where s > d. No weights, no products.
template <typename V>
QOR_LANES_INLINE V MixAtFull(V d, V s) {
    return Sub8(s, MinUnsigned8(SubSaturatedUnsigned8(s, d), SplatBytes<V>(1)));
}

// ColourAdjust of channels gathered into 16-bit lanes of their own: each of
// blue, green and red in two vectors of lanes, the same pixels in the same
// places. How each step is computed depends on the range of its weight.
template <typename V>
struct ChannelAdjuster {
    V brightness, saturation;               // in 16-bit lanes
    V128 brightnessShift, saturationShift;  // 8 - j for weights 2^j

    QOR_LANES_INLINE ChannelAdjuster(int32_t b, int32_t s)
        : brightness(Splat16<V>(b)),
          saturation(Splat16<V>(s)),
          brightnessShift(_mm_cvtsi32_si128(8 - PowerOfTwo(b))),
          saturationShift(_mm_cvtsi32_si128(8 - PowerOfTwo(s))) {}

    // x * brightness >> 8, clamped to 255.
    template <Scale scale>
    QOR_LANES_INLINE V Brighten(V x) const {
        if (scale == Scale::kShift) return ShiftRightBy16(x, brightnessShift);
        const V low = MulLow16(x, brightness);
        if (scale == Scale::kNarrow) return ShiftRight16<8>(low);
        // Bits 8..23 of the 24-bit product, then the unsigned minimum.
        const V q = Or(ShiftRight16<8>(low), ShiftLeft16<8>(MulHighUnsigned16(x, brightness)));
        return MinUnsigned16(q, Splat16<V>(255));
    }

    // mean + ((x - mean) * saturation >> 8), left unclamped in a signed lane
    // (saturating at the lane's limits, far beyond 0..255).
    template <Scale scale>
    QOR_LANES_INLINE V Saturate(V x, V mean) const {
        const V d = Sub16(x, mean);
        if (scale == Scale::kShift) return Add16(mean, ShiftRightSignedBy16(d, saturationShift));
        const V low = MulLow16(d, saturation);
        const V q = scale == Scale::kNarrow
                        ? ShiftRightSigned16<8>(low)
                        : Or(ShiftRight16<8>(low), ShiftLeft16<8>(MulHighSigned16(d, saturation)));
        return AddSaturated16(mean, q);
    }

    // lanes[c][h]: channel c, half h of the pixels. The results still want
    // clamping to 0..255, which narrowing them back to bytes does.
    template <Scale brighten, Scale saturate>
    QOR_LANES_INLINE void Adjust(V (&lanes)[3][2]) const {
        if (brighten != Scale::kNone) {
            QOR_EACH_OF_3
            for (int c = 0; c < 3; ++c) {
                lanes[c][0] = Brighten<brighten>(lanes[c][0]);
                lanes[c][1] = Brighten<brighten>(lanes[c][1]);
            }
        }
        if (saturate != Scale::kNone) {
            const V third = Splat16<V>(0xAAAB);  // n / 3 = n * 0xAAAB >> 17
            QOR_EACH_OF_3
            for (int h = 0; h < 2; ++h) {
                const V sum = Add16(Add16(lanes[0][h], lanes[1][h]), lanes[2][h]);
                const V mean = ShiftRight16<1>(MulHighUnsigned16(sum, third));
                QOR_EACH_OF_3
                for (int c = 0; c < 3; ++c) lanes[c][h] = Saturate<saturate>(lanes[c][h], mean);
            }
        }
    }
};

}  // namespace
}  // namespace qor
