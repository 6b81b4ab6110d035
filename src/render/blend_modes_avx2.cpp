// The blend-mode rows thirty-two pixels at a time with AVX2 (sixteen in
// 128-bit vectors for rows of 16 to 31 pixels), for processors that have it.
// Each mode works on the colour bytes as they lie (blend_mode_lanes.h);
// the blocks follow the normal AVX2 blocks with B(s, d) in place of s and
// give exactly the bytes of the reference rows (blend_modes.cpp). Shorter
// rows, weights that do not fit a byte and rows that read their own output go
// to the SSE2 rows.
#include "render/blend_modes.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cstdint>
#include <utility>

#include "render/row_blend_avx2_lanes.h"
// The modes on the set's attributes (QOR_LANES_INLINE).
#include "render/blend_mode_lanes.h"

#define QOR_BLOCK_INLINE QOR_AVX2_INLINE
#include "render/row_blocks.h"

namespace qor {

namespace {

using namespace avx2;

// ---- The blocks ------------------------------------------------------------

template <BlendMode mode, typename V>
struct PlainModeBlock {
    static constexpr int32_t kWidth = kPixels<V>;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    Weighting<V> w;
    QOR_AVX2_INLINE explicit PlainModeBlock(const RowSpan& row) : w(row.opacity) {}
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const V k = w.Weights(in.srcAlpha);
        if (All(Equal8(k, V{}))) return;
        const V copy = Equal8(k, SplatBytes<V>(255));  // k = 255 puts B down exactly
        const Colour<V> s = LoadColour<V>(in.src);
        Colour<V> d = LoadColour<V>(in.dst);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) {
            const V b = BlendBytes<mode>(s.v[v], d.v[v]);
            d.v[v] = Select8(Mix(d.v[v], b, w.Spread(k, v)), b, w.Spread(copy, v));
        }
        StoreColour(dst, d);
    }
};

// Byte weights never reach 256, the adjusting blender's copy case. The
// widest scales of the adjustment give the bytes of every narrower one.
template <BlendMode mode, typename V>
struct AdjustModeBlock {
    static constexpr int32_t kWidth = kPixels<V>;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    Weighting<V> w;
    Adjuster<V> adjust;
    QOR_AVX2_INLINE explicit AdjustModeBlock(const RowSpan& row)
        : w(row.opacity), adjust(row.brightness, row.saturation) {}
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const V k = w.Weights(in.srcAlpha);
        if (All(Equal8(k, V{}))) return;
        const Colour<V> c = adjust.template Adjust<Scale::kWide, Scale::kWide>(LoadColour<V>(in.src));
        Colour<V> d = LoadColour<V>(in.dst);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) d.v[v] = Mix(d.v[v], BlendBytes<mode>(c.v[v], d.v[v]), w.Spread(k, v));
        StoreColour(dst, d);
    }
};

template <BlendMode mode, typename V>
struct AccumulateModeBlock {
    static constexpr int32_t kWidth = kPixels<V>;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = true;
    Weighting<V> w;
    QOR_AVX2_INLINE explicit AccumulateModeBlock(const RowSpan& row) : w(row.opacity) {}
    QOR_AVX2_INLINE void operator()(uint8_t* dst, uint8_t* dstAlpha, const BlockInput& in) const {
        const V k = w.Weights(in.srcAlpha);
        const V skipped = Equal8(k, V{});
        if (All(skipped)) return;
        const V f = LoadBytes<V>(in.dstAlpha);
        const V fresh = AndNot(skipped, Equal8(f, V{}));
        StoreBytes(dstAlpha, Select8(Mix(f, SplatBytes<V>(255), k), k, fresh));
        // The mode as far as the group holds something, w = f + (f >> 7):
        // a byte for f up to 254, and B itself where f = 255 (w = 256).
        const V held = Sub8(f, HighBytes(f));
        const V whole = Equal8(f, SplatBytes<V>(255));
        const Colour<V> s = LoadColour<V>(in.src);
        Colour<V> d = LoadColour<V>(in.dst);
        QOR_EACH_OF_3
        for (int v = 0; v < 3; ++v) {
            const V b = BlendBytes<mode>(s.v[v], d.v[v]);
            const V c = Select8(Mix(s.v[v], b, w.Spread(held, v)), b, w.Spread(whole, v));
            d.v[v] = Select8(Mix(d.v[v], c, w.Spread(k, v)), s.v[v], w.Spread(fresh, v));
        }
        StoreColour(dst, d);
    }
};

// ---- The rows ---------------------------------------------------------------

inline RowBlender Sse2Row(BlendMode mode, RowBlendKind kind) {
    return Sse2BlendRows()->rows[static_cast<int>(mode)][static_cast<int>(kind)];
}

// Over the row in 256-bit blocks where it holds one, else in 128-bit ones.
template <template <BlendMode, typename> class Block, BlendMode mode>
QOR_AVX2_INLINE void ModeBlocks(const RowSpan& row, int32_t count, uint8_t* dstAlpha) {
    if (count >= kPixels<V256>)
        BlocksOverRow(row.dst, dstAlpha, row.src, row.srcAlpha, count, Block<mode, V256>(row));
    else
        BlocksOverRow(row.dst, dstAlpha, row.src, row.srcAlpha, count, Block<mode, V128>(row));
}

template <BlendMode mode>
QOR_AVX2 void PlainModeRowAvx2(const RowSpan& row, int32_t count) {
    if (!BlocksTakeRow(row, count, kShortest, false)) return Sse2Row(mode, RowBlendKind::kPlain)(row, count);
    ModeBlocks<PlainModeBlock, mode>(row, count, nullptr);
}

template <BlendMode mode>
QOR_AVX2 void AdjustModeRowAvx2(const RowSpan& row, int32_t count) {
    if (!VectorAdjust(row.brightness, row.saturation) || !BlocksTakeRow(row, count, kShortest, false))
        return Sse2Row(mode, RowBlendKind::kAdjust)(row, count);
    ModeBlocks<AdjustModeBlock, mode>(row, count, nullptr);
}

template <BlendMode mode>
QOR_AVX2 void AccumulateModeRowAvx2(const RowSpan& row, int32_t count) {
    if (!BlocksTakeRow(row, count, kShortest, true))
        return Sse2Row(mode, RowBlendKind::kAccumulate)(row, count);
    ModeBlocks<AccumulateModeBlock, mode>(row, count, row.dstAlpha);
}

// Every mode but normal, whose rows are the normal AVX2 blenders.
template <int... m>
constexpr BlendRowTable Avx2Table(std::integer_sequence<int, m...>) {
    return {{{nullptr, nullptr, nullptr},
             {PlainModeRowAvx2<BlendMode(m + 1)>, AdjustModeRowAvx2<BlendMode(m + 1)>,
              AccumulateModeRowAvx2<BlendMode(m + 1)>}...}};
}

}  // namespace

const BlendRowTable* Avx2BlendRows() {
    static constexpr BlendRowTable table = Avx2Table(std::make_integer_sequence<int, kBlendModes - 1>());
    // Where the normal AVX2 blenders run, so do these.
    return Avx2RowBlenders() && Sse2BlendRows() ? &table : nullptr;
}

}  // namespace qor

#else

namespace qor {

const BlendRowTable* Avx2BlendRows() { return nullptr; }

}  // namespace qor

#endif
