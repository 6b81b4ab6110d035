// GetRedrawFuncs and the engine's one RedrawFuncs table. The install property
// copies the entries into the Film, so a later call only affects installs
// applied after it.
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

RedrawFuncs table;

}  // namespace

const RedrawFuncs* GetRedrawFuncs(int32_t effectId) noexcept {
    for (const Effect& effect : kEffects) {
        if (effect.id == effectId) {
            table = effect.funcs;
            return &table;
        }
    }
    return nullptr;
}
