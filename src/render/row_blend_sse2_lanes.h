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
#include <emmintrin.h>

#include <cstdint>

#include "render/row_blend_ranges.h"

namespace qor::sse2 {

constexpr int32_t kLanes = 8;
constexpr int32_t kMaxVectorOpacity = 65535;

inline bool VectorOpacity(int32_t opacity) { return opacity >= 0 && opacity <= kMaxVectorOpacity; }

inline __m128i Splat(int32_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }

// Eight bytes widened to 16-bit lanes.
inline __m128i Load8(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline void Store8(uint8_t* p, __m128i lanes) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lanes, lanes));
}

inline bool AllEqual(__m128i v, __m128i x) { return _mm_movemask_epi8(_mm_cmpeq_epi16(v, x)) == 0xFFFF; }

// k = (alpha * opacity) >> 8 for eight pixels: bits 8..23 of the 24-bit
// product, from its low and high 16-bit halves.
inline __m128i Weights(const uint8_t* alpha, __m128i opacity) {
    __m128i a = Load8(alpha);
    __m128i lo = _mm_mullo_epi16(a, opacity);
    __m128i hi = _mm_mulhi_epu16(a, opacity);
    return _mm_or_si128(_mm_srli_epi16(lo, 8), _mm_slli_epi16(hi, 8));
}

// Eight pixels of colour (24 bytes) as three vectors of 16-bit lanes.
struct Colour8 {
    __m128i v[3];
};

inline Colour8 LoadColour(const uint8_t* p) {
    __m128i zero = _mm_setzero_si128();
    __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));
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
inline Colour8 Spread(__m128i k) {
    __m128i low = _mm_unpacklo_epi64(k, k);
    __m128i high = _mm_unpackhi_epi64(k, k);
    return {
        {_mm_shufflelo_epi16(_mm_shufflehi_epi16(low, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(1, 0, 0, 0)),
         _mm_shufflehi_epi16(_mm_shufflelo_epi16(k, _MM_SHUFFLE(3, 3, 3, 2)), _MM_SHUFFLE(1, 0, 0, 0)),
         _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(3, 3, 3, 2))}};
}

// Bits 8..15 of 256 * d + (s - d) * k, per lane.
inline __m128i Mix(__m128i d, __m128i s, __m128i k) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, d), k), _mm_slli_epi16(d, 8));
    return _mm_srli_epi16(t, 8);
}

// Eight pixels mixed, d + ((s - d) * k >> 8), with one weight per pixel.
inline Colour8 MixColour(Colour8 d, const Colour8& s, __m128i k) {
    const Colour8 w = Spread(k);
    for (int i = 0; i < 3; ++i) d.v[i] = Mix(d.v[i], s.v[i], w.v[i]);
    return d;
}

// A group's alpha f after eight pixels of weight k are gathered into it: a
// transparent destination (f = 0) under k != 0 takes f = k, elsewhere
// f = f + ((255 - f) * k >> 8); stored at dstAlpha. Returns the colour
// weights that go with it: 256 (the source as it is) where the destination
// was transparent, k elsewhere.
inline __m128i AccumulateAlpha(uint8_t* dstAlpha, __m128i f, __m128i k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i fresh = _mm_andnot_si128(_mm_cmpeq_epi16(k, zero), _mm_cmpeq_epi16(f, zero));
    const __m128i mixed = Mix(f, Splat(255), k);
    const __m128i alpha = _mm_or_si128(_mm_and_si128(fresh, k), _mm_andnot_si128(fresh, mixed));
    Store8(dstAlpha, _mm_and_si128(alpha, Splat(0xFF)));
    return _mm_or_si128(_mm_and_si128(fresh, Splat(256)), _mm_andnot_si128(fresh, k));
}

// ---- Colour adjustment ----------------------------------------------------
//
// The 24 lanes of eight pixels hold B G R B G R ..., so lane i is channel
// i % 3 of pixel i / 3. A pixel's channel sum is formed at its first lane
// from the two lanes after it, then copied to its other two lanes; the
// three vectors are treated as one sequence of 24 lanes.

// Lane i takes lane i + n of the sequence (next supplies the lanes past the end).
template <int n>
inline __m128i LanesDown(__m128i cur, __m128i next) {
    return _mm_or_si128(_mm_srli_si128(cur, 2 * n), _mm_slli_si128(next, 16 - 2 * n));
}
// Lane i takes lane i - n (prev supplies the lanes before the start).
template <int n>
inline __m128i LanesUp(__m128i cur, __m128i prev) {
    return _mm_or_si128(_mm_slli_si128(cur, 2 * n), _mm_srli_si128(prev, 16 - 2 * n));
}

// All ones in the lanes of vector v that hold channel c.
inline __m128i ChannelMask(int v, int c) {
    alignas(16) int16_t lanes[8];
    for (int i = 0; i < 8; ++i) lanes[i] = (v * 8 + i) % 3 == c ? -1 : 0;
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}

struct AdjustConstants {
    __m128i middle[3], last[3];  // lanes holding channel 1 and channel 2 of their pixel
    AdjustConstants() {
        for (int v = 0; v < 3; ++v) {
            middle[v] = ChannelMask(v, 1);
            last[v] = ChannelMask(v, 2);
        }
    }
};

// min(x, 255) for unsigned lanes.
inline __m128i Min255(__m128i x) { return _mm_sub_epi16(x, _mm_subs_epu16(x, Splat(255))); }

// x * w >> 8 for 0 <= x <= 255 and 0 <= w <= 65535, clamped to 255: bits
// 8..23 of the 24-bit product, then the unsigned minimum.
inline __m128i ScaleUnsigned(__m128i x, __m128i w) {
    __m128i q =
        _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(x, w), 8), _mm_slli_epi16(_mm_mulhi_epu16(x, w), 8));
    return Min255(q);
}

// mean + ((x - mean) * w >> 8) for a signed 16-bit w, clamped to 0..255. The
// product stays within 24 bits, so its bits 8..23 are the shifted value.
inline __m128i Saturate(__m128i x, __m128i mean, __m128i w) {
    __m128i d = _mm_sub_epi16(x, mean);
    __m128i q =
        _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(d, w), 8), _mm_slli_epi16(_mm_mulhi_epi16(d, w), 8));
    __m128i y = _mm_adds_epi16(mean, q);
    return _mm_min_epi16(_mm_max_epi16(y, _mm_setzero_si128()), Splat(255));
}

// ColourAdjust of eight pixels; the caller has checked the weights' ranges.
inline Colour8 AdjustEight(Colour8 c, int32_t brightness, int32_t saturation) {
    static const AdjustConstants k;
    if (brightness != 256) {
        const __m128i w = Splat(brightness);
        for (__m128i& v : c.v) v = ScaleUnsigned(v, w);
    }
    if (saturation != 256) {
        const __m128i zero = _mm_setzero_si128();
        __m128i start[3];  // the pixel's sum, valid in its first lane
        for (int v = 0; v < 3; ++v) {
            const __m128i next = v < 2 ? c.v[v + 1] : zero;
            start[v] =
                _mm_add_epi16(c.v[v], _mm_add_epi16(LanesDown<1>(c.v[v], next), LanesDown<2>(c.v[v], next)));
        }
        const __m128i third = Splat(0xAAAB);  // n / 3 = n * 0xAAAB >> 17 for every 16-bit n
        const __m128i w = Splat(saturation);
        for (int v = 2; v >= 0; --v) {
            const __m128i prev = v > 0 ? start[v - 1] : zero;
            __m128i sum = start[v];
            sum = _mm_or_si128(_mm_andnot_si128(k.middle[v], sum),
                               _mm_and_si128(k.middle[v], LanesUp<1>(start[v], prev)));
            sum = _mm_or_si128(_mm_andnot_si128(k.last[v], sum),
                               _mm_and_si128(k.last[v], LanesUp<2>(start[v], prev)));
            const __m128i mean = _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
            c.v[v] = Saturate(c.v[v], mean, w);
        }
    }
    return c;
}

}  // namespace qor::sse2
