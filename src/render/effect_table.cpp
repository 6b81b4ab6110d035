// GetRedrawFuncs: one constant RedrawFuncs table per effect, so that host
// threads asking for different effects at once never see each other's.
#include "qor/qor.h"
#include "render/effects.h"

namespace {

struct Effect {
    int32_t id;
    RedrawFuncs funcs;
};

constexpr Effect kEffects[] = {
    {REDRAWFUNC_BLUR, {qor::BlurAttach, qor::BlurDetach, qor::BlurDraw}},
    {REDRAWFUNC_BLUR_STEP, {qor::BlurAttach, qor::BlurDetach, qor::BlurStepDraw}},
    {REDRAWFUNC_CROSSFADE, {qor::CrossfadeAttach, qor::CrossfadeDetach, qor::CrossfadeByteDraw}},
    {REDRAWFUNC_CROSSFADE_WORD, {qor::CrossfadeAttach, qor::CrossfadeDetach, qor::CrossfadeWordDraw}},
    {REDRAWFUNC_CROSSFADE_SIMD,
     {qor::CrossfadeAttachAnywhere, qor::CrossfadeDetach, qor::CrossfadeVectorDraw}},
    {REDRAWFUNC_FADE_LEVEL, {qor::LevelFadeAttach, qor::LevelFadeDetach, qor::LevelFadeDraw}},
    {REDRAWFUNC_MASK_WIPE, {qor::MaskWipeAttach, qor::MaskWipeDetach, qor::MaskWipeDraw}},
};

}  // namespace

const RedrawFuncs* GetRedrawFuncs(int32_t effectId) noexcept {
    for (const Effect& effect : kEffects) {
        if (effect.id == effectId) return &effect.funcs;
    }
    return nullptr;
}
