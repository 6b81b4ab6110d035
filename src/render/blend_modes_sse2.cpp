// The blend-mode rows eight pixels at a time with SSE2. Each mode works on
// the 16-bit lanes of row_blend_sse2_lanes.h, whose values stay 0..255, and
// the blocks follow the normal SSE2 blocks with B(s, d) in place of s; they
// give exactly the bytes of the reference rows (blend_modes.cpp). Short
// rows, weights beyond the lanes and rows that read their own output take the
// reference rows.
#include "render/blend_modes.h"

#if defined(__SSE2__)

#include <cstdint>
#include <utility>

#include "render/row_blend_sse2_lanes.h"

#define QOR_BLOCK_INLINE inline
#include "render/row_blocks.h"

namespace qor {

namespace {

using namespace sse2;

// round(s * d / 255): t = s * d + 128 < 2^16, then (t + (t >> 8)) >> 8.
inline __m128i MultiplyLanes(__m128i s, __m128i d) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(s, d), Splat(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// B(s, d) per lane. 255 - x is x ^ 255 here; overlay flips both inputs and
// the result where d >= 128, which turns its screen half into a multiply.
template <BlendMode mode>
inline __m128i BlendLanes(__m128i s, __m128i d) {
    const __m128i full = Splat(255);
    switch (mode) {
        case BlendMode::kNormal:
            return s;
        case BlendMode::kAdd:
            return _mm_min_epi16(_mm_add_epi16(s, d), full);
        case BlendMode::kSubtract:
            return _mm_subs_epu16(d, s);
        case BlendMode::kMultiply:
            return MultiplyLanes(s, d);
        case BlendMode::kScreen:
            return _mm_xor_si128(MultiplyLanes(_mm_xor_si128(s, full), _mm_xor_si128(d, full)), full);
        case BlendMode::kOverlay: {
            const __m128i flip = _mm_and_si128(_mm_cmpgt_epi16(d, Splat(127)), full);
            const __m128i low = _mm_xor_si128(d, flip);  // 0..127
            return _mm_xor_si128(MultiplyLanes(_mm_xor_si128(s, flip), _mm_slli_epi16(low, 1)), flip);
        }
        case BlendMode::kDarken:
            return _mm_min_epi16(s, d);
        case BlendMode::kLighten:
            return _mm_max_epi16(s, d);
        case BlendMode::kDifference:
            return _mm_or_si128(_mm_subs_epu16(s, d), _mm_subs_epu16(d, s));
    }
    return s;
}

template <BlendMode mode>
inline Colour8 BlendColour(const Colour8& s, const Colour8& d) {
    return {{BlendLanes<mode>(s.v[0], d.v[0]), BlendLanes<mode>(s.v[1], d.v[1]),
             BlendLanes<mode>(s.v[2], d.v[2])}};
}

template <BlendMode mode>
struct PlainModeBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    __m128i opacity;
    void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        __m128i k = Weights(in.srcAlpha, opacity);
        if (AllEqual(k, _mm_setzero_si128())) return;
        k = _mm_sub_epi16(k, _mm_cmpeq_epi16(k, Splat(255)));  // 255 puts B down exactly: weight 256
        const Colour8 d = LoadColour(in.dst);
        StoreColour(dst, MixColour(d, BlendColour<mode>(LoadColour(in.src), d), k));
    }
};

template <BlendMode mode>
struct AdjustModeBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    __m128i opacity;
    int32_t brightness, saturation;
    void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const __m128i k = Weights(in.srcAlpha, opacity);
        if (AllEqual(k, _mm_setzero_si128())) return;
        const Colour8 c = AdjustEight(LoadColour(in.src), brightness, saturation);
        const Colour8 d = LoadColour(in.dst);
        StoreColour(dst, MixColour(d, BlendColour<mode>(c, d), k));
    }
};

template <BlendMode mode>
struct AccumulateModeBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = true;
    __m128i opacity;
    void operator()(uint8_t* dst, uint8_t* dstAlpha, const BlockInput& in) const {
        const __m128i k = Weights(in.srcAlpha, opacity);
        if (AllEqual(k, _mm_setzero_si128())) return;
        const __m128i f = Load8(in.dstAlpha);
        const __m128i weight = AccumulateAlpha(dstAlpha, f, k);
        // The mode as far as the group holds something: w = f + (f >> 7).
        const __m128i held = _mm_add_epi16(f, _mm_srli_epi16(f, 7));
        const Colour8 s = LoadColour(in.src);
        const Colour8 d = LoadColour(in.dst);
        StoreColour(dst, MixColour(d, MixColour(s, BlendColour<mode>(s, d), held), weight));
    }
};

template <BlendMode mode, RowBlendKind kind>
RowBlender Reference() {
    return ScalarBlendRows().rows[static_cast<int>(mode)][static_cast<int>(kind)];
}

template <BlendMode mode>
void PlainModeRowSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity) || count < kLanes || RowReadsItsOutput(row, count, false))
        return Reference<mode, RowBlendKind::kPlain>()(row, count);
    BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count, PlainModeBlock<mode>{Splat(row.opacity)});
}

template <BlendMode mode>
void AdjustModeRowSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity) || !VectorAdjust(row.brightness, row.saturation) || count < kLanes ||
        RowReadsItsOutput(row, count, false))
        return Reference<mode, RowBlendKind::kAdjust>()(row, count);
    BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count,
                  AdjustModeBlock<mode>{Splat(row.opacity), row.brightness, row.saturation});
}

template <BlendMode mode>
void AccumulateModeRowSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity) || count < kLanes || RowReadsItsOutput(row, count, true))
        return Reference<mode, RowBlendKind::kAccumulate>()(row, count);
    BlocksOverRow(row.dst, row.dstAlpha, row.src, row.srcAlpha, count,
                  AccumulateModeBlock<mode>{Splat(row.opacity)});
}

// Every mode but normal, whose rows are the normal SSE2 blenders.
template <int... m>
constexpr BlendRowTable Sse2Table(std::integer_sequence<int, m...>) {
    return {{{nullptr, nullptr, nullptr},
             {PlainModeRowSse2<BlendMode(m + 1)>, AdjustModeRowSse2<BlendMode(m + 1)>,
              AccumulateModeRowSse2<BlendMode(m + 1)>}...}};
}

}  // namespace

const BlendRowTable* Sse2BlendRows() {
    static constexpr BlendRowTable table = Sse2Table(std::make_integer_sequence<int, kBlendModes - 1>());
    return &table;
}

}  // namespace qor

#else

namespace qor {

const BlendRowTable* Sse2BlendRows() { return nullptr; }

}  // namespace qor

#endif
