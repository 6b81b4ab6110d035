// The row blenders thirty-two pixels at a time with AVX2, for processors that
// have it (checked at run time; the rest of the engine is built for plain
// x86-64), and sixteen at a time in 128-bit vectors for rows of 16 to 31
// pixels. They give exactly the bytes of the reference blenders. The code is
// written once for both widths (the lanes: row_blend_avx2_lanes.h).
//
// Weights: with 0 <= opacity <= 256 every weight k = (alpha * opacity) >> 8
// is at most 255 and fits a byte. A mix d + ((s - d) * k >> 8) is bits 8..15
// of 256 * d + (s - d) * k, exact in 16-bit lanes as in the SSE2 set. Other
// opacities, and rows shorter than 16 pixels, go to the SSE2 set; longer rows
// are covered by blocks to their end (row_blocks.h).
#include "render/row_blend.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstdint>

#include "render/row_blend_avx2_lanes.h"

#define QOR_BLOCK_INLINE QOR_AVX2_INLINE
#include "render/row_blocks.h"

namespace qor {

namespace {

using namespace avx2;

const RowBlenderSet& Sse2() { return *Sse2RowBlenders(); }

// ---- The blocks ------------------------------------------------------------

template <typename V>
struct PlainBlock {
    static constexpr int32_t kWidth = kPixels<V>;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    Weighting<V> w;
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const V k = w.Weights(in.srcAlpha);
        if (All(Equal8(k, V{}))) return;
        const V copy = Equal8(k, SplatBytes<V>(255));  // k = 255 copies the source pixel
        if (All(copy)) {
            CopyColour<V>(dst, in.src);
            return;
        }
        const Colour<V> s = LoadColour<V>(in.src);
        Colour<V> d = LoadColour<V>(in.dst);
        if (None(copy)) {  // a translucent block: nothing to copy
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v) d.v[v] = Mix(d.v[v], s.v[v], w.Spread(k, v));
        } else {
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v)
                d.v[v] = Select8(Mix(d.v[v], s.v[v], w.Spread(k, v)), s.v[v], w.Spread(copy, v));
        }
        StoreColour(dst, d);
    }
};

// With byte weights k never reaches 256, the adjusting blender's copy case.
template <typename V, Scale brighten, Scale saturate>
struct AdjustBlock {
    static constexpr int32_t kWidth = kPixels<V>;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    Weighting<V> w;
    Adjuster<V> adjust;
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const V k = w.Weights(in.srcAlpha);
        if (All(Equal8(k, V{}))) return;
        const Colour<V> c = adjust.template Adjust<brighten, saturate>(LoadColour<V>(in.src));
        Colour<V> d = LoadColour<V>(in.dst);
        if (All(Equal8(k, SplatBytes<V>(255)))) {  // an opaque block
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v) d.v[v] = MixAtFull(d.v[v], c.v[v]);
        } else {
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v) d.v[v] = Mix(d.v[v], c.v[v], w.Spread(k, v));
        }
        StoreColour(dst, d);
    }
};

template <typename V, Scale brighten, Scale saturate>
struct AdjustCopyBlock {
    static constexpr int32_t kWidth = kPixels<V>;
    static constexpr bool kSourceAlpha = false, kDestinationAlpha = false;
    Adjuster<V> adjust;
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        StoreColour(dst, adjust.template Adjust<brighten, saturate>(LoadColour<V>(in.src)));
    }
};

template <typename V>
struct AccumulateBlock {
    static constexpr int32_t kWidth = kPixels<V>;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = true;
    Weighting<V> w;
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t* dstAlpha, const BlockInput& in) const {
        const V k = w.Weights(in.srcAlpha);
        const V skipped = Equal8(k, V{});
        if (All(skipped)) return;
        const V f = LoadBytes<V>(in.dstAlpha);
        // A transparent destination (f = 0) under a weight takes the source
        // colour and f = k; elsewhere f = f + ((255 - f) * k >> 8).
        const V fresh = AndNot(skipped, Equal8(f, V{}));
        if (All(fresh)) {
            CopyColour<V>(dst, in.src);
            StoreBytes(dstAlpha, k);
            return;
        }
        const Colour<V> s = LoadColour<V>(in.src);
        Colour<V> d = LoadColour<V>(in.dst);
        if (None(fresh) && All(Equal8(k, SplatBytes<V>(255)))) {  // an opaque block onto held pixels
            StoreBytes(dstAlpha, MixAtFull(f, SplatBytes<V>(255)));
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v) d.v[v] = MixAtFull(d.v[v], s.v[v]);
            StoreColour(dst, d);
            return;
        }
        const V mixed = Mix(f, SplatBytes<V>(255), k);
        if (None(fresh)) {  // the common case inside a group that already holds something
            StoreBytes(dstAlpha, mixed);
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v) d.v[v] = Mix(d.v[v], s.v[v], w.Spread(k, v));
        } else {
            StoreBytes(dstAlpha, Select8(mixed, k, fresh));
            QOR_EACH_OF_3
            for (int v = 0; v < 3; ++v)
                d.v[v] = Select8(Mix(d.v[v], s.v[v], w.Spread(k, v)), s.v[v], w.Spread(fresh, v));
        }
        StoreColour(dst, d);
    }
};

// ---- The blenders ---------------------------------------------------------
//
// Rows of 32 pixels or more take 256-bit blocks, rows of 16 to 31 128-bit
// ones; shorter rows, weights that do not fit a byte and rows that read their
// own output go to the SSE2 set.

QOR_AVX2 void PlainRowBlendAvx2(const RowSpan& row, int32_t count) {
    if (!BlocksTakeRow(row, count, kShortest, false)) return Sse2().plain(row, count);
    if (count >= kPixels<V256>)
        BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count,
                      PlainBlock<V256>{Weighting<V256>(row.opacity)});
    else
        BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count,
                      PlainBlock<V128>{Weighting<V128>(row.opacity)});
}

QOR_AVX2 void AccumulateRowBlendAvx2(const RowSpan& row, int32_t count) {
    if (!BlocksTakeRow(row, count, kShortest, true)) return Sse2().accumulate(row, count);
    if (count >= kPixels<V256>)
        BlocksOverRow(row.dst, row.dstAlpha, row.src, row.srcAlpha, count,
                      AccumulateBlock<V256>{Weighting<V256>(row.opacity)});
    else
        BlocksOverRow(row.dst, row.dstAlpha, row.src, row.srcAlpha, count,
                      AccumulateBlock<V128>{Weighting<V128>(row.opacity)});
}

// The adjusting rows, built for every pair of scales (ScaleIndex).
template <typename V, Scale brighten, Scale saturate>
QOR_AVX2_INLINE void AdjustBlendBlocks(const RowSpan& row, int32_t count) {
    BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count,
                  AdjustBlock<V, brighten, saturate>{Weighting<V>(row.opacity),
                                                     Adjuster<V>(row.brightness, row.saturation)});
}
template <Scale brighten, Scale saturate>
QOR_AVX2 void AdjustBlendRow(const RowSpan& row, int32_t count) {
    if (count >= kPixels<V256>)
        AdjustBlendBlocks<V256, brighten, saturate>(row, count);
    else
        AdjustBlendBlocks<V128, brighten, saturate>(row, count);
}

template <typename V, Scale brighten, Scale saturate>
QOR_AVX2_INLINE void AdjustCopyBlocks(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                                      int32_t saturation) {
    BlocksOverRow(dst, nullptr, src, nullptr, count,
                  AdjustCopyBlock<V, brighten, saturate>{Adjuster<V>(brightness, saturation)});
}
template <Scale brighten, Scale saturate>
QOR_AVX2 void AdjustCopyRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                            int32_t saturation) {
    if (count >= kPixels<V256>)
        AdjustCopyBlocks<V256, brighten, saturate>(dst, src, count, brightness, saturation);
    else
        AdjustCopyBlocks<V128, brighten, saturate>(dst, src, count, brightness, saturation);
}

constexpr auto kAdjustBlends = EveryScalePair<RowBlender>(
    []<Scale brighten, Scale saturate> { return AdjustBlendRow<brighten, saturate>; });
constexpr auto kAdjustCopies = EveryScalePair<RowAdjuster>(
    []<Scale brighten, Scale saturate> { return AdjustCopyRow<brighten, saturate>; });

void AdjustRowBlendAvx2(const RowSpan& row, int32_t count) {
    if (!VectorAdjust(row.brightness, row.saturation) || !BlocksTakeRow(row, count, kShortest, false))
        return Sse2().adjust(row, count);
    kAdjustBlends[ScaleIndex(row.brightness, row.saturation)](row, count);
}

void ColourAdjustRowAvx2(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                         int32_t saturation) {
    if (!AdjustCopyBlocksTakeRow(dst, src, count, kShortest, brightness, saturation))
        return Sse2().adjustCopy(dst, src, count, brightness, saturation);
    kAdjustCopies[ScaleIndex(brightness, saturation)](dst, src, count, brightness, saturation);
}

}  // namespace

const RowBlenderSet* Avx2RowBlenders() {
    static const RowBlenderSet set{PlainRowBlendAvx2, AdjustRowBlendAvx2, AccumulateRowBlendAvx2,
                                   ColourAdjustRowAvx2, "avx2"};
    static const bool usable = [] {
        __builtin_cpu_init();
        return Sse2RowBlenders() && __builtin_cpu_supports("avx2");
    }();
    return usable ? &set : nullptr;
}

}  // namespace qor

#else

namespace qor {

const RowBlenderSet* Avx2RowBlenders() { return nullptr; }

}  // namespace qor

#endif
