// Blur: REDRAWFUNC_BLUR shows the snapshot blurred effectParam1 >> 4 times,
// REDRAWFUNC_BLUR_STEP blurs the current picture once more on every draw
// (blur_sweep.h has the iteration).
#include "film/film.h"
#include "render/blur_sweep.h"
#include "render/effect_state.h"
#include "render/effects.h"

namespace qor {
namespace {

EffectStates<BlurState> states;

void Iterate(const ColourRows& picture, const BlurState& state, int32_t times) {
    static const BlurPasses passes = BlurPassesFor(ChosenInstructionSet());
    for (int32_t i = 0; i < times; ++i) BlurSweep(picture, state.snapshot.rows, state.work.get(), passes);
}

}  // namespace

int32_t BlurAttach(Film* film) {
    BlurState* state = states.Add(film);
    if (state == nullptr) return -1;
    if (!CopyPlane(state->snapshot, film->image.pixels)) {
        states.Remove(film);
        return -1;
    }
    state->work.reset(new (std::nothrow) uint16_t[BlurWorkValues(state->snapshot.rows.width)]);
    if (state->work == nullptr) {
        states.Remove(film);
        return -1;
    }
    return 0;
}

void BlurDetach(Film* film) { states.Remove(film); }

int32_t BlurDraw(Film* film) {
    if (const BlurState* state = states.Find(film)) {
        const ColourRows picture = ColourRowsOf(film->image.pixels);
        CopyRows(picture, state->snapshot.rows);
        Iterate(picture, *state, std::clamp(film->effectParam1 >> 4, 0, kMaxBlurIterations));
    }
    FinishEffectDraw(film);
    return 0;
}

int32_t BlurStepDraw(Film* film) {
    if (const BlurState* state = states.Find(film)) Iterate(ColourRowsOf(film->image.pixels), *state, 1);
    FinishEffectDraw(film);
    return 0;
}

}  // namespace qor
