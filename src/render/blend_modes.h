#pragma once
// Blend modes: how a child's colour meets its parent's. A mode gives, per
// channel, a colour B(s, d) from the source byte s and the destination byte d,
// which is then put down exactly as the normal blend puts down s: weighted by
// k = (alpha * opacity) >> 8, with the normal blenders' copy cases. Inside a
// transparent group (f the group's alpha so far) the source first becomes
// s + ((B(s, d) - s) * w >> 8) with w = f + (f >> 7), so that the mode acts
// as far as the group holds something there and not at all where it is
// transparent; the accumulating blend then follows as normal.
//
// The row routine of a pair is chosen from one table keyed by (mode, kind of
// parent, instruction set). The scalar rows are the reference; every vector
// row gives their bytes.
#include <cstdint>

#include "render/instruction_set.h"
#include "render/row_blend.h"

namespace qor {

// The values of FILMPROP_BLEND_MODE (QORBLEND_).
enum class BlendMode : int32_t {
    kNormal,
    kAdd,
    kSubtract,
    kMultiply,
    kScreen,
    kOverlay,
    kDarken,
    kLighten,
    kDifference,
};
constexpr int kBlendModes = 9;

inline bool BlendModeValid(int32_t mode) { return mode >= 0 && mode < kBlendModes; }

// round(s * d / 255), exactly: t = s * d + 128, then (t + (t >> 8)) >> 8.
inline int32_t MultiplyChannel(int32_t s, int32_t d) {
    const int32_t t = s * d + 128;
    return (t + (t >> 8)) >> 8;
}

// B(s, d) for one channel: the formulas in their plainest form.
inline uint8_t BlendChannel(BlendMode mode, int32_t s, int32_t d) {
    int32_t b = s;
    switch (mode) {
        case BlendMode::kNormal:
            b = s;
            break;
        case BlendMode::kAdd:
            b = s + d > 255 ? 255 : s + d;
            break;
        case BlendMode::kSubtract:
            b = d - s < 0 ? 0 : d - s;
            break;
        case BlendMode::kMultiply:
            b = MultiplyChannel(s, d);
            break;
        case BlendMode::kScreen:
            b = s + d - MultiplyChannel(s, d);
            break;
        case BlendMode::kOverlay:
            b = d < 128 ? MultiplyChannel(s, 2 * d) : 255 - MultiplyChannel(255 - s, 2 * (255 - d));
            break;
        case BlendMode::kDarken:
            b = s < d ? s : d;
            break;
        case BlendMode::kLighten:
            b = s > d ? s : d;
            break;
        case BlendMode::kDifference:
            b = s > d ? s - d : d - s;
            break;
    }
    return static_cast<uint8_t>(b);
}

// Row routines of one instruction set, [mode][kind]; null where the set has
// none of its own (the next narrower set serves).
struct BlendRowTable {
    RowBlender rows[kBlendModes][kRowBlendKinds];
};

// The reference rows; for kNormal the normal reference blenders.
const BlendRowTable& ScalarBlendRows();
// The vector rows of the modes, or null where this build or processor lacks
// the set. Their kNormal entries are null: the normal vector blenders serve.
const BlendRowTable* Sse2BlendRows();
const BlendRowTable* Avx2BlendRows();
const BlendRowTable* Avx512BlendRows();

// The row routine for a mode in a kind of parent on an instruction set,
// falling back to narrower sets; for a set that may not run here, the widest
// one below it that may.
RowBlender BlendRowFor(BlendMode mode, RowBlendKind kind, InstructionSet set);

// The routine composition uses: BlendRowFor on the chosen instruction set.
RowBlender BlendRowBlender(BlendMode mode, RowBlendKind kind);

}  // namespace qor
