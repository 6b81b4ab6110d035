// The blend-mode rows sixty-four pixels at a time with AVX-512 (F, BW, VL and
// VBMI), for processors that have them. Each mode works on the colour bytes
// as they lie (blend_mode_lanes.h); the blocks follow the normal
// AVX-512 blocks with B(s, d) in place of s and give exactly the bytes of the
// reference rows (blend_modes.cpp). Weights that do not fit a byte,
// adjustments beyond the lanes and rows that read their own output go to the
// AVX2 rows.
#include "render/blend_modes.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstdint>
#include <utility>

#include "render/row_blend_avx512_lanes.h"
// The modes on the set's attributes (QOR_LANES_INLINE).
#include "render/blend_mode_lanes.h"

namespace qor {

namespace {

using namespace avx512;

// ---- The blocks ------------------------------------------------------------

template <BlendMode mode>
struct PlainModeBlock {
    const RowSpan& row;
    Weighting w;
    QOR_AVX512_INLINE void operator()(int32_t i, const Extent& e) const {
        const V k = w.Weights(Load(row.srcAlpha + i, e.alpha));
        if (NoneWeighted(k)) return;
        const V full = SplatBytes<V>(255);  // k = 255 puts B down exactly
        const bool copies = _mm512_cmpeq_epi8_mask(k, full) != 0;
        uint8_t* dst = row.dst + 3 * i;
        const Colour s = LoadColour(row.src + 3 * i, e);
        Colour d = LoadColour(dst, e);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) {
            const V b = BlendBytes<mode>(s.v[v], d.v[v]);
            const V kv = w.Spread(k, v);
            d.v[v] = Mix(d.v[v], b, kv);
            if (copies) d.v[v] = _mm512_mask_mov_epi8(d.v[v], _mm512_cmpeq_epi8_mask(kv, full), b);
        }
        StoreColour(dst, d, e);
    }
};

// Byte weights never reach 256, the adjusting blender's copy case. The
// widest scales of the adjustment give the bytes of every narrower one.
template <BlendMode mode>
struct AdjustModeBlock {
    const RowSpan& row;
    Weighting w;
    Adjuster adjust;
    QOR_AVX512_INLINE void operator()(int32_t i, const Extent& e) const {
        const V k = w.Weights(Load(row.srcAlpha + i, e.alpha));
        if (NoneWeighted(k)) return;
        uint8_t* dst = row.dst + 3 * i;
        const Colour c = adjust.Adjust<Scale::kWide, Scale::kWide>(LoadColour(row.src + 3 * i, e));
        Colour d = LoadColour(dst, e);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) d.v[v] = Mix(d.v[v], BlendBytes<mode>(c.v[v], d.v[v]), w.Spread(k, v));
        StoreColour(dst, d, e);
    }
};

template <BlendMode mode>
struct AccumulateModeBlock {
    const RowSpan& row;
    Weighting w;
    QOR_AVX512_INLINE void operator()(int32_t i, const Extent& e) const {
        const V k = w.Weights(Load(row.srcAlpha + i, e.alpha));
        if (NoneWeighted(k)) return;
        uint8_t* dst = row.dst + 3 * i;
        uint8_t* dstAlpha = row.dstAlpha + i;
        const V f = Load(dstAlpha, e.alpha);
        const V full = SplatBytes<V>(255);
        Store(dstAlpha,
              _mm512_mask_mov_epi8(Mix(f, full, k),
                                   _mm512_test_epi8_mask(k, k) & _mm512_testn_epi8_mask(f, f), k),
              e.alpha);
        const Colour s = LoadColour(row.src + 3 * i, e);
        Colour d = LoadColour(dst, e);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) {
            const V kv = w.Spread(k, v), fv = w.Spread(f, v);
            // The mode as far as the group holds something, w = f + (f >> 7):
            // a byte for f up to 254, and B itself where f = 255 (w = 256).
            const V b = BlendBytes<mode>(s.v[v], d.v[v]);
            const V c = _mm512_mask_mov_epi8(Mix(s.v[v], b, Sub8(fv, HighBytes(fv))),
                                             _mm512_cmpeq_epi8_mask(fv, full), b);
            // A transparent destination under a weight takes the source as it is.
            const Mask fresh = _mm512_test_epi8_mask(kv, kv) & _mm512_testn_epi8_mask(fv, fv);
            d.v[v] = _mm512_mask_mov_epi8(Mix(d.v[v], c, kv), fresh, s.v[v]);
        }
        StoreColour(dst, d, e);
    }
};

// ---- The rows ---------------------------------------------------------------

inline RowBlender Avx2Row(BlendMode mode, RowBlendKind kind) {
    return Avx2BlendRows()->rows[static_cast<int>(mode)][static_cast<int>(kind)];
}

template <BlendMode mode>
QOR_AVX512 void PlainModeRowAvx512(const RowSpan& row, int32_t count) {
    if (!BlocksTakeRow(row, count, kShortest, false)) return Avx2Row(mode, RowBlendKind::kPlain)(row, count);
    WalkRow(count, PlainModeBlock<mode>{row, Weighting(row.opacity)});
}

template <BlendMode mode>
QOR_AVX512 void AdjustModeRowAvx512(const RowSpan& row, int32_t count) {
    if (!VectorAdjust(row.brightness, row.saturation) || !BlocksTakeRow(row, count, kShortest, false))
        return Avx2Row(mode, RowBlendKind::kAdjust)(row, count);
    WalkRow(count,
            AdjustModeBlock<mode>{row, Weighting(row.opacity), Adjuster(row.brightness, row.saturation)});
}

template <BlendMode mode>
QOR_AVX512 void AccumulateModeRowAvx512(const RowSpan& row, int32_t count) {
    if (!BlocksTakeRow(row, count, kShortest, true))
        return Avx2Row(mode, RowBlendKind::kAccumulate)(row, count);
    WalkRow(count, AccumulateModeBlock<mode>{row, Weighting(row.opacity)});
}

// Every mode but normal, whose rows are the normal AVX-512 blenders.
template <int... m>
constexpr BlendRowTable Avx512Table(std::integer_sequence<int, m...>) {
    return {{{nullptr, nullptr, nullptr},
             {PlainModeRowAvx512<BlendMode(m + 1)>, AdjustModeRowAvx512<BlendMode(m + 1)>,
              AccumulateModeRowAvx512<BlendMode(m + 1)>}...}};
}

}  // namespace

const BlendRowTable* Avx512BlendRows() {
    static constexpr BlendRowTable table = Avx512Table(std::make_integer_sequence<int, kBlendModes - 1>());
    // Where the normal AVX-512 blenders run, so do these.
    return Avx512RowBlenders() && Avx2BlendRows() ? &table : nullptr;
}

}  // namespace qor

#else

namespace qor {

const BlendRowTable* Avx512BlendRows() { return nullptr; }

}  // namespace qor

#endif
