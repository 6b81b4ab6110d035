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
// The modes' products on the set's attributes (QOR_LANES_INLINE).
#include "render/blend_mode_lanes.h"

#define QOR_BLOCK_INLINE inline
#include "render/row_blocks.h"

namespace qor {

namespace {

using namespace sse2;

// B(s, d) per lane. 255 - x is x ^ 255 here; overlay flips both inputs and
// the result where d >= 128, which turns its screen half into a multiply.
template <BlendMode mode>
inline V128 BlendLanes(V128 s, V128 d) {
    const V128 full = Splat16<V128>(255);
    switch (mode) {
        case BlendMode::kNormal:
            return s;
        case BlendMode::kAdd:
            return MinSigned16(Add16(s, d), full);
        case BlendMode::kSubtract:
            return SubSaturatedUnsigned16(d, s);
        case BlendMode::kMultiply:
            return MultiplyLanes(s, d);
        case BlendMode::kScreen:
            return Xor(MultiplyLanes(Xor(s, full), Xor(d, full)), full);
        case BlendMode::kOverlay: {
            const V128 flip = And(Greater16(d, Splat16<V128>(127)), full);
            const V128 low = Xor(d, flip);  // 0..127
            return Xor(MultiplyLanes(Xor(s, flip), ShiftLeft16<1>(low)), flip);
        }
        case BlendMode::kDarken:
            return MinSigned16(s, d);
        case BlendMode::kLighten:
            return MaxSigned16(s, d);
        case BlendMode::kDifference:
            return Or(SubSaturatedUnsigned16(s, d), SubSaturatedUnsigned16(d, s));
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
    V128 opacity;
    void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        V128 k = Weights(in.srcAlpha, opacity);
        if (All(Equal16(k, V128{}))) return;
        k = Sub16(k, Equal16(k, Splat16<V128>(255)));  // 255 puts B down exactly: weight 256
        const Colour8 d = LoadColour(in.dst);
        StoreColour(dst, MixColour(d, BlendColour<mode>(LoadColour(in.src), d), k));
    }
};

template <BlendMode mode>
struct AdjustModeBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    V128 opacity;
    int32_t brightness, saturation;
    void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const V128 k = Weights(in.srcAlpha, opacity);
        if (All(Equal16(k, V128{}))) return;
        const Colour8 c = AdjustEight(LoadColour(in.src), brightness, saturation);
        const Colour8 d = LoadColour(in.dst);
        StoreColour(dst, MixColour(d, BlendColour<mode>(c, d), k));
    }
};

template <BlendMode mode>
struct AccumulateModeBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = true;
    V128 opacity;
    void operator()(uint8_t* dst, uint8_t* dstAlpha, const BlockInput& in) const {
        const V128 k = Weights(in.srcAlpha, opacity);
        if (All(Equal16(k, V128{}))) return;
        const V128 f = LoadWidened<V128>(in.dstAlpha);
        const V128 weight = AccumulateAlpha(dstAlpha, f, k);
        // The mode as far as the group holds something: w = f + (f >> 7).
        const V128 held = Add16(f, ShiftRight16<7>(f));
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
    BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count,
                  PlainModeBlock<mode>{Splat16<V128>(row.opacity)});
}

template <BlendMode mode>
void AdjustModeRowSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity) || !VectorAdjust(row.brightness, row.saturation) || count < kLanes ||
        RowReadsItsOutput(row, count, false))
        return Reference<mode, RowBlendKind::kAdjust>()(row, count);
    BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count,
                  AdjustModeBlock<mode>{Splat16<V128>(row.opacity), row.brightness, row.saturation});
}

template <BlendMode mode>
void AccumulateModeRowSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity) || count < kLanes || RowReadsItsOutput(row, count, true))
        return Reference<mode, RowBlendKind::kAccumulate>()(row, count);
    BlocksOverRow(row.dst, row.dstAlpha, row.src, row.srcAlpha, count,
                  AccumulateModeBlock<mode>{Splat16<V128>(row.opacity)});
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
