// The row blenders sixty-four pixels at a time with AVX-512 (F, BW, VL and
// VBMI), for processors that have them (asked at run time, as for AVX2).
// They give exactly the bytes of the reference blenders (the lanes and why
// they are exact: row_blend_avx512_lanes.h). A row is walked in whole blocks
// and ends in one block cut short by masks, so rows of any length stay here;
// weights that do not fit a byte, colour adjustments beyond the lanes and
// rows that read their own output go to the AVX2 set.
#include "render/row_blend.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstdint>

#include "render/row_blend_avx512_lanes.h"

namespace qor {

namespace {

using namespace avx512;

const RowBlenderSet& Avx2() { return *Avx2RowBlenders(); }

// ---- The blocks ------------------------------------------------------------

struct PlainBlock {
    const RowSpan& row;
    Weighting w;
    QOR_AVX512_INLINE void operator()(int32_t i, const Extent& e) const {
        const V k = w.Weights(Load(row.srcAlpha + i, e.alpha));
        if (NoneWeighted(k)) return;
        const V full = SplatBytes<V>(255);  // k = 255 copies the source pixel
        const Mask copy = _mm512_cmpeq_epi8_mask(k, full);
        uint8_t* dst = row.dst + 3 * i;
        const Colour s = LoadColour(row.src + 3 * i, e);
        if (copy == e.alpha) return StoreColour(dst, s, e);
        Colour d = LoadColour(dst, e);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) {
            const V kv = w.Spread(k, v);
            d.v[v] = Mix(d.v[v], s.v[v], kv);
            if (copy) d.v[v] = _mm512_mask_mov_epi8(d.v[v], _mm512_cmpeq_epi8_mask(kv, full), s.v[v]);
        }
        StoreColour(dst, d, e);
    }
};

// With byte weights k never reaches 256, the adjusting blender's copy case.
template <Scale brighten, Scale saturate>
struct AdjustBlock {
    const RowSpan& row;
    Weighting w;
    Adjuster adjust;
    QOR_AVX512_INLINE void operator()(int32_t i, const Extent& e) const {
        const V k = w.Weights(Load(row.srcAlpha + i, e.alpha));
        if (NoneWeighted(k)) return;
        uint8_t* dst = row.dst + 3 * i;
        const Colour c = adjust.template Adjust<brighten, saturate>(LoadColour(row.src + 3 * i, e));
        Colour d = LoadColour(dst, e);
        if (_mm512_cmpeq_epi8_mask(k, SplatBytes<V>(255)) == e.alpha) {  // an opaque block
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v) d.v[v] = MixAtFull(d.v[v], c.v[v]);
        } else {
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v) d.v[v] = Mix(d.v[v], c.v[v], w.Spread(k, v));
        }
        StoreColour(dst, d, e);
    }
};

template <Scale brighten, Scale saturate>
struct AdjustCopyBlock {
    uint8_t* dst;
    const uint8_t* src;
    Adjuster adjust;
    QOR_AVX512_INLINE void operator()(int32_t i, const Extent& e) const {
        StoreColour(dst + 3 * i, adjust.template Adjust<brighten, saturate>(LoadColour(src + 3 * i, e)), e);
    }
};

struct AccumulateBlock {
    const RowSpan& row;
    Weighting w;
    QOR_AVX512_INLINE void operator()(int32_t i, const Extent& e) const {
        const V k = w.Weights(Load(row.srcAlpha + i, e.alpha));
        const Mask weighted = _mm512_test_epi8_mask(k, k);
        if (!weighted) return;
        uint8_t* dst = row.dst + 3 * i;
        uint8_t* dstAlpha = row.dstAlpha + i;
        const V f = Load(dstAlpha, e.alpha);
        // A transparent destination (f = 0) under a weight takes the source
        // colour and f = k; elsewhere f = f + ((255 - f) * k >> 8).
        const Mask fresh = weighted & _mm512_testn_epi8_mask(f, f);
        const Colour s = LoadColour(row.src + 3 * i, e);
        if (fresh == e.alpha) {
            StoreColour(dst, s, e);
            return Store(dstAlpha, k, e.alpha);
        }
        const V full = SplatBytes<V>(255);
        Colour d = LoadColour(dst, e);
        if (!fresh && _mm512_cmpeq_epi8_mask(k, full) == e.alpha) {  // an opaque block onto held pixels
            Store(dstAlpha, MixAtFull(f, full), e.alpha);
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v) d.v[v] = MixAtFull(d.v[v], s.v[v]);
            return StoreColour(dst, d, e);
        }
        Store(dstAlpha, _mm512_mask_mov_epi8(Mix(f, full, k), fresh, k), e.alpha);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) {
            d.v[v] = Mix(d.v[v], s.v[v], w.Spread(k, v));
            if (fresh) d.v[v] = _mm512_mask_mov_epi8(d.v[v], w.Spread(fresh, v), s.v[v]);
        }
        StoreColour(dst, d, e);
    }
};

// ---- The blenders ---------------------------------------------------------

QOR_AVX512 void PlainRowBlendAvx512(const RowSpan& row, int32_t count) {
    if (!BlocksTakeRow(row, count, kShortest, false)) return Avx2().plain(row, count);
    WalkRow(count, PlainBlock{row, Weighting(row.opacity)});
}

QOR_AVX512 void AccumulateRowBlendAvx512(const RowSpan& row, int32_t count) {
    if (!BlocksTakeRow(row, count, kShortest, true)) return Avx2().accumulate(row, count);
    WalkRow(count, AccumulateBlock{row, Weighting(row.opacity)});
}

// The adjusting rows, built for every pair of scales (ScaleIndex).
template <Scale brighten, Scale saturate>
QOR_AVX512 void AdjustBlendRow(const RowSpan& row, int32_t count) {
    WalkRow(count, AdjustBlock<brighten, saturate>{row, Weighting(row.opacity),
                                                   Adjuster(row.brightness, row.saturation)});
}

template <Scale brighten, Scale saturate>
QOR_AVX512 void AdjustCopyRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                              int32_t saturation) {
    WalkRow(count, AdjustCopyBlock<brighten, saturate>{dst, src, Adjuster(brightness, saturation)});
}

constexpr auto kAdjustBlends = EveryScalePair<RowBlender>(
    []<Scale brighten, Scale saturate> { return AdjustBlendRow<brighten, saturate>; });
constexpr auto kAdjustCopies = EveryScalePair<RowAdjuster>(
    []<Scale brighten, Scale saturate> { return AdjustCopyRow<brighten, saturate>; });

void AdjustRowBlendAvx512(const RowSpan& row, int32_t count) {
    if (!VectorAdjust(row.brightness, row.saturation) || !BlocksTakeRow(row, count, kShortest, false))
        return Avx2().adjust(row, count);
    kAdjustBlends[ScaleIndex(row.brightness, row.saturation)](row, count);
}

void ColourAdjustRowAvx512(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                           int32_t saturation) {
    if (!AdjustCopyBlocksTakeRow(dst, src, count, kShortest, brightness, saturation))
        return Avx2().adjustCopy(dst, src, count, brightness, saturation);
    kAdjustCopies[ScaleIndex(brightness, saturation)](dst, src, count, brightness, saturation);
}

}  // namespace

const RowBlenderSet* Avx512RowBlenders() {
    static const RowBlenderSet set{PlainRowBlendAvx512, AdjustRowBlendAvx512, AccumulateRowBlendAvx512,
                                   ColourAdjustRowAvx512, "avx512"};
    static const bool usable = [] {
        __builtin_cpu_init();
        return Avx2RowBlenders() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    }();
    return usable ? &set : nullptr;
}

}  // namespace qor

#else

namespace qor {

const RowBlenderSet* Avx512RowBlenders() { return nullptr; }

}  // namespace qor

#endif
