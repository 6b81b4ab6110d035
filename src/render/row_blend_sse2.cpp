// The row blenders eight pixels at a time with SSE2, which every x86-64
// processor has. They give exactly the bytes of the reference blenders (the
// lanes and why they are exact: row_blend_sse2_lanes.h). Rows of eight
// pixels or more are covered by blocks to their end (row_blocks.h); shorter
// rows take the reference path.
#include "render/instruction_set.h"
#include "render/row_blend.h"

#if defined(__SSE2__)

#include <cstdint>

#include "render/row_blend_sse2_lanes.h"

#define QOR_BLOCK_INLINE inline
#include "render/row_blocks.h"

namespace qor {

namespace {

using namespace sse2;

// Weights 0 leave the pixels alone, 256 copy the source, others mix.
inline void BlendEight(uint8_t* dst, const BlockInput& in, V128 k) {
    if (All(Equal16(k, V128{}))) return;
    if (All(Equal16(k, Splat16<V128>(256)))) {
        CopyColour(dst, in.src);
        return;
    }
    StoreColour(dst, MixColour(LoadColour(in.dst), LoadColour(in.src), k));
}

// ---- The blocks and the blenders --------------------------------------------

struct PlainBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    V128 opacity;
    void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        V128 k = Weights(in.srcAlpha, opacity);
        k = Sub16(k, Equal16(k, Splat16<V128>(255)));  // 255 copies: weight 256
        BlendEight(dst, in, k);
    }
};

struct AdjustBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = false;
    V128 opacity;
    int32_t brightness, saturation;
    void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        const V128 k = Weights(in.srcAlpha, opacity);
        if (All(Equal16(k, V128{}))) return;
        const Colour8 c = AdjustEight(LoadColour(in.src), brightness, saturation);
        StoreColour(dst, All(Equal16(k, Splat16<V128>(256))) ? c : MixColour(LoadColour(in.dst), c, k));
    }
};

struct AdjustCopyBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = false, kDestinationAlpha = false;
    int32_t brightness, saturation;
    void operator()(uint8_t* dst, uint8_t*, const BlockInput& in) const {
        StoreColour(dst, AdjustEight(LoadColour(in.src), brightness, saturation));
    }
};

struct AccumulateBlock {
    static constexpr int32_t kWidth = kLanes;
    static constexpr bool kSourceAlpha = true, kDestinationAlpha = true;
    V128 opacity;
    void operator()(uint8_t* dst, uint8_t* dstAlpha, const BlockInput& in) const {
        const V128 k = Weights(in.srcAlpha, opacity);
        if (All(Equal16(k, V128{}))) return;
        BlendEight(dst, in, AccumulateAlpha(dstAlpha, LoadWidened<V128>(in.dstAlpha), k));
    }
};

// Rows shorter than a block, weights beyond the lanes and rows that read
// their own output take the reference path.
void PlainRowBlendSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity) || count < kLanes || RowReadsItsOutput(row, count, false))
        return PlainRowBlend(row, count);
    BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count, PlainBlock{Splat16<V128>(row.opacity)});
}

void AdjustRowBlendSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity) || !VectorAdjust(row.brightness, row.saturation) || count < kLanes ||
        RowReadsItsOutput(row, count, false))
        return AdjustRowBlend(row, count);
    BlocksOverRow(row.dst, nullptr, row.src, row.srcAlpha, count,
                  AdjustBlock{Splat16<V128>(row.opacity), row.brightness, row.saturation});
}

void ColourAdjustRowSse2(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                         int32_t saturation) {
    if (!AdjustCopyBlocksTakeRow(dst, src, count, kLanes, brightness, saturation))
        return ColourAdjustRow(dst, src, count, brightness, saturation);
    BlocksOverRow(dst, nullptr, src, nullptr, count, AdjustCopyBlock{brightness, saturation});
}

void AccumulateRowBlendSse2(const RowSpan& row, int32_t count) {
    if (!VectorOpacity(row.opacity) || count < kLanes || RowReadsItsOutput(row, count, true))
        return AccumulateRowBlend(row, count);
    BlocksOverRow(row.dst, row.dstAlpha, row.src, row.srcAlpha, count,
                  AccumulateBlock{Splat16<V128>(row.opacity)});
}

}  // namespace

const RowBlenderSet* Sse2RowBlenders() {
    static const RowBlenderSet set{PlainRowBlendSse2, AdjustRowBlendSse2, AccumulateRowBlendSse2,
                                   ColourAdjustRowSse2, "sse2"};
    return &set;
}

}  // namespace qor

#else

namespace qor {

const RowBlenderSet* Sse2RowBlenders() { return nullptr; }

}  // namespace qor

#endif

namespace qor {

const RowBlenderSet* VectorRowBlenders() {
    switch (ChosenInstructionSet()) {
        case InstructionSet::Avx512:
            if (const RowBlenderSet* set = Avx512RowBlenders()) return set;
            [[fallthrough]];  // a processor without VBMI
        case InstructionSet::Avx2:
            return Avx2RowBlenders();
        case InstructionSet::Sse2:
            return Sse2RowBlenders();
        case InstructionSet::Scalar:
            break;
    }
    return nullptr;
}

}  // namespace qor
