#pragma once
// The SSE2 lanes of the row blenders: eight pixels of colour as three
// vectors of 16-bit lanes, their weights, the exact mix and the colour
// adjustment. Shared by the normal blenders and the blend modes; included
// only where __SSE2__ is defined.
//
// Why the 16-bit lanes are exact: a result byte is the low 8 bits of
// d + floor((s - d) * k / 256), which are bits 8..15 of 256 * d + (s - d) * k.
// Those bits depend only on the sum modulo 2^16, so one 16-bit multiply and
// add per byte gives them for any k, as long as k itself is known exactly.
// With 0 <= opacity <= 65535 the product alpha * opacity stays below 2^24
// and k = product >> 8 fits a 16-bit lane; other opacities take the
// reference path. k = 256 yields s exactly and k = 0 yields d, which covers
// the copy and skip cases without branches.
#include <cstdint>

#include "render/row_blend_ranges.h"
#include "render/vector_lanes.h"

#define QOR_LANES_INLINE [[gnu::always_inline]] inline

namespace qor::sse2 {

constexpr int32_t kLanes = 8;
constexpr int32_t kMaxVectorOpacity = 65535;

inline bool VectorOpacity(int32_t opacity) { return opacity >= 0 && opacity <= kMaxVectorOpacity; }

inline void Store8(uint8_t* p, V128 lanes) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lanes, lanes));
}

// k = (alpha * opacity) >> 8 for eight pixels: bits 8..23 of the 24-bit
// product, from its low and high 16-bit halves.
inline V128 Weights(const uint8_t* alpha, V128 opacity) {
    V128 a = LoadWidened<V128>(alpha);
    V128 lo = MulLow16(a, opacity);
    V128 hi = MulHighUnsigned16(a, opacity);
    return Or(ShiftRight16<8>(lo), ShiftLeft16<8>(hi));
}

// Eight pixels of colour (24 bytes) as three vectors of 16-bit lanes.
struct Colour8 {
    V128 v[3];
};

inline Colour8 LoadColour(const uint8_t* p) {
    const V128 zero{};
    V128 head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    V128 tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));
    return {{_mm_unpacklo_epi8(head, zero), _mm_unpackhi_epi8(head, zero), _mm_unpacklo_epi8(tail, zero)}};
}

inline void StoreColour(uint8_t* p, const Colour8& c) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(c.v[0], c.v[1]));
    Store8(p + 16, c.v[2]);
}

inline void CopyColour(uint8_t* dst, const uint8_t* src) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16),
                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 16)));
}

// One weight per pixel spread over that pixel's three byte lanes:
// k0 k0 k0 k1 k1 k1 k2 k2 | k2 k3 k3 k3 k4 k4 k4 k5 | k5 k5 k6 k6 k6 k7 k7 k7.
inline Colour8 Spread(V128 k) {
    V128 low = _mm_unpacklo_epi64(k, k);
    V128 high = _mm_unpackhi_epi64(k, k);
    return {
        {_mm_shufflelo_epi16(_mm_shufflehi_epi16(low, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(1, 0, 0, 0)),
         _mm_shufflehi_epi16(_mm_shufflelo_epi16(k, _MM_SHUFFLE(3, 3, 3, 2)), _MM_SHUFFLE(1, 0, 0, 0)),
         _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(3, 3, 3, 2))}};
}

// Bits 8..15 of 256 * d + (s - d) * k, per lane.
inline V128 Mix(V128 d, V128 s, V128 k) {
    V128 t = Add16(MulLow16(Sub16(s, d), k), ShiftLeft16<8>(d));
    return ShiftRight16<8>(t);
}

// Eight pixels mixed, d + ((s - d) * k >> 8), with one weight per pixel.
inline Colour8 MixColour(Colour8 d, const Colour8& s, V128 k) {
    const Colour8 w = Spread(k);
    for (int i = 0; i < 3; ++i) d.v[i] = Mix(d.v[i], s.v[i], w.v[i]);
    return d;
}

// A group's alpha f after eight pixels of weight k are gathered into it: a
// transparent destination (f = 0) under k != 0 takes f = k, elsewhere
// f = f + ((255 - f) * k >> 8); stored at dstAlpha. Returns the colour
// weights that go with it: 256 (the source as it is) where the destination
// was transparent, k elsewhere.
inline V128 AccumulateAlpha(uint8_t* dstAlpha, V128 f, V128 k) {
    const V128 zero{};
    const V128 fresh = AndNot(Equal16(k, zero), Equal16(f, zero));
    const V128 mixed = Mix(f, Splat16<V128>(255), k);
    const V128 alpha = Select(mixed, k, fresh);
    Store8(dstAlpha, And(alpha, Splat16<V128>(0xFF)));
    return Select(k, Splat16<V128>(256), fresh);
}

// ---- Colour adjustment ----------------------------------------------------
//
// The 24 lanes of eight pixels hold B G R B G R ..., so lane i is channel
// i % 3 of pixel i / 3. A pixel's channel sum is formed at its first lane
// from the two lanes after it, then copied to its other two lanes; the
// three vectors are treated as one sequence of 24 lanes.

// Lane i takes lane i + n of the sequence (next supplies the lanes past the end).
template <int n>
inline V128 LanesDown(V128 cur, V128 next) {
    return Or(_mm_srli_si128(cur, 2 * n), _mm_slli_si128(next, 16 - 2 * n));
}
// Lane i takes lane i - n (prev supplies the lanes before the start).
template <int n>
inline V128 LanesUp(V128 cur, V128 prev) {
    return Or(_mm_slli_si128(cur, 2 * n), _mm_srli_si128(prev, 16 - 2 * n));
}

// All ones in the lanes of vector v that hold channel c.
inline V128 ChannelMask(int v, int c) {
    alignas(16) int16_t lanes[8];
    for (int i = 0; i < 8; ++i) lanes[i] = (v * 8 + i) % 3 == c ? -1 : 0;
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

struct AdjustConstants {
    V128 middle[3], last[3];  // lanes holding channel 1 and channel 2 of their pixel
    AdjustConstants() {
        for (int v = 0; v < 3; ++v) {
            middle[v] = ChannelMask(v, 1);
            last[v] = ChannelMask(v, 2);
        }
    }
};

// min(x, 255) for unsigned lanes.
inline V128 Min255(V128 x) { return Sub16(x, SubSaturatedUnsigned16(x, Splat16<V128>(255))); }

// x * w >> 8 for 0 <= x <= 255 and 0 <= w <= 65535, clamped to 255: bits
// 8..23 of the 24-bit product, then the unsigned minimum.
inline V128 ScaleUnsigned(V128 x, V128 w) {
    V128 q = Or(ShiftRight16<8>(MulLow16(x, w)), ShiftLeft16<8>(MulHighUnsigned16(x, w)));
    return Min255(q);
}

// mean + ((x - mean) * w >> 8) for a signed 16-bit w, clamped to 0..255. The
// product stays within 24 bits, so its bits 8..23 are the shifted value.
inline V128 Saturate(V128 x, V128 mean, V128 w) {
    V128 d = Sub16(x, mean);
    V128 q = Or(ShiftRight16<8>(MulLow16(d, w)), ShiftLeft16<8>(MulHighSigned16(d, w)));
    V128 y = AddSaturated16(mean, q);
    return MinSigned16(MaxSigned16(y, V128{}), Splat16<V128>(255));
}

// ColourAdjust of eight pixels; the caller has checked the weights' ranges.
inline Colour8 AdjustEight(Colour8 c, int32_t brightness, int32_t saturation) {
    static const AdjustConstants k;
    if (brightness != 256) {
        const V128 w = Splat16<V128>(brightness);
        for (V128& v : c.v) v = ScaleUnsigned(v, w);
    }
    if (saturation != 256) {
        const V128 zero{};
        V128 start[3];  // the pixel's sum, valid in its first lane
        for (int v = 0; v < 3; ++v) {
            const V128 next = v < 2 ? c.v[v + 1] : zero;
            start[v] = Add16(c.v[v], Add16(LanesDown<1>(c.v[v], next), LanesDown<2>(c.v[v], next)));
        }
        const V128 third = Splat16<V128>(0xAAAB);  // n / 3 = n * 0xAAAB >> 17 for every 16-bit n
        const V128 w = Splat16<V128>(saturation);
        for (int v = 2; v >= 0; --v) {
            const V128 prev = v > 0 ? start[v - 1] : zero;
            V128 sum = start[v];
            sum = Select(sum, LanesUp<1>(start[v], prev), k.middle[v]);
            sum = Select(sum, LanesUp<2>(start[v], prev), k.last[v]);
            const V128 mean = ShiftRight16<1>(MulHighUnsigned16(sum, third));
            c.v[v] = Saturate(c.v[v], mean, w);
        }
    }
    return c;
}

}  // namespace qor::sse2
