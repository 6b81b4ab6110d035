// The row blenders eight pixels at a time with SSE2, which every x86-64
// processor has. They give exactly the bytes of the reference blenders.
//
// Why the 16-bit lanes are exact: a result byte is the low 8 bits of
// d + floor((s - d) * k / 256), which are bits 8..15 of 256 * d + (s - d) * k.
// Those bits depend only on the sum modulo 2^16, so one 16-bit multiply and
// add per byte gives them for any k, as long as k itself is known exactly.
// With 0 <= opacity <= 65535 the product alpha * opacity stays below 2^24
// and k = product >> 8 fits a 16-bit lane; other opacities take the
// reference path. k = 256 yields s exactly and k = 0 yields d, which covers
// the copy and skip cases without branches.
#include "render/row_blend.h"

#if defined(__SSE2__)

#include <emmintrin.h>

namespace qor {

namespace {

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

// Eight pixels of src mixed into dst with one weight per pixel.
inline void BlendEight(uint8_t* dst, const uint8_t* src, __m128i k) {
    if (AllEqual(k, _mm_setzero_si128())) return;
    if (AllEqual(k, Splat(256))) {
        CopyColour(dst, src);
        return;
    }
    Colour8 s = LoadColour(src);
    Colour8 d = LoadColour(dst);
    Colour8 w = Spread(k);
    for (int i = 0; i < 3; ++i) d.v[i] = Mix(d.v[i], s.v[i], w.v[i]);
    StoreColour(dst, d);
}

// The pixels from `done` on, through the reference blender.
inline void Tail(RowBlender reference, const RowSpan& row, int32_t done, int32_t count) {
    if (done >= count) return;
    RowSpan rest = row;
    rest.dst += 3 * done;
    rest.src += 3 * done;
    rest.srcAlpha += done;
    if (rest.dstAlpha) rest.dstAlpha += done;
    reference(rest, count - done);
}

void PlainRowBlendSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity)) return PlainRowBlend(row, count);
    const __m128i opacity = Splat(row.opacity);
    const __m128i full = Splat(255);
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        __m128i k = Weights(row.srcAlpha + i, opacity);
        k = _mm_sub_epi16(k, _mm_cmpeq_epi16(k, full));  // 255 copies: weight 256
        BlendEight(row.dst + 3 * i, row.src + 3 * i, k);
    }
    Tail(PlainRowBlend, row, i, count);
}

void AdjustRowBlendSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity)) return AdjustRowBlend(row, count);
    const __m128i opacity = Splat(row.opacity);
    const bool unchanged = row.brightness == 256 && row.saturation == 256;
    uint8_t adjusted[3 * kLanes];
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        __m128i k = Weights(row.srcAlpha + i, opacity);
        if (AllEqual(k, _mm_setzero_si128())) continue;
        const uint8_t* src = row.src + 3 * i;
        if (!unchanged) {
            ColourAdjustRow(adjusted, src, kLanes, row.brightness, row.saturation);
            src = adjusted;
        }
        BlendEight(row.dst + 3 * i, src, k);
    }
    Tail(AdjustRowBlend, row, i, count);
}

void AccumulateRowBlendSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity)) return AccumulateRowBlend(row, count);
    const __m128i opacity = Splat(row.opacity);
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = Splat(255);
    const __m128i copy = Splat(256);
    const __m128i lowByte = Splat(0xFF);
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        __m128i k = Weights(row.srcAlpha + i, opacity);
        if (AllEqual(k, zero)) continue;
        __m128i f = Load8(row.dstAlpha + i);
        // A transparent destination (f = 0) with k != 0 takes the source
        // colour and f = k; elsewhere f = f + ((255 - f) * k >> 8).
        __m128i fresh = _mm_andnot_si128(_mm_cmpeq_epi16(k, zero), _mm_cmpeq_epi16(f, zero));
        __m128i mixed = Mix(f, full, k);
        __m128i alpha = _mm_or_si128(_mm_and_si128(fresh, k), _mm_andnot_si128(fresh, mixed));
        Store8(row.dstAlpha + i, _mm_and_si128(alpha, lowByte));
        __m128i weight = _mm_or_si128(_mm_and_si128(fresh, copy), _mm_andnot_si128(fresh, k));
        BlendEight(row.dst + 3 * i, row.src + 3 * i, weight);
    }
    Tail(AccumulateRowBlend, row, i, count);
}

}  // namespace

const RowBlenderSet* VectorRowBlenders() {
    static const RowBlenderSet set{PlainRowBlendSse2, AdjustRowBlendSse2, AccumulateRowBlendSse2, "sse2"};
    return &set;
}

}  // namespace qor

#else

namespace qor {

const RowBlenderSet* VectorRowBlenders() { return nullptr; }

}  // namespace qor

#endif
