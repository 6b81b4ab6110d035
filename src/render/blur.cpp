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

// Scratch for `bands` bands, or for as many as the state has when the
// memory cannot be had.
int32_t ScratchFor(BlurState& state, int32_t bands) {
    if (bands <= state.bands) return bands;
    const int32_t width = state.snapshot.rows.width;
    std::unique_ptr<uint16_t[]> work(new (std::nothrow) uint16_t[BlurWorkValues(width, bands)]);
    std::unique_ptr<uint8_t[]> copied(new (std::nothrow) uint8_t[BlurCopiedBytes(width, bands)]);
    if (work == nullptr || copied == nullptr) return state.bands;
    state.work = std::move(work);
    state.copied = std::move(copied);
    state.bands = bands;
    return bands;
}

// Large pictures sweep in bands on the composition threads.
void Iterate(const ColourRows& picture, BlurState& state, int32_t times) {
    static const BlurPasses passes = BlurPassesFor(ChosenInstructionSet());
    const ColourRows& snapshot = state.snapshot.rows;
    const int64_t width = CommonWidth({picture, snapshot}), height = CommonHeight({picture, snapshot});
    const int32_t bands = ScratchFor(state, BandsFor(width * height, height - 2));
    for (int32_t i = 0; i < times; ++i)
        BlurSweep(picture, snapshot, passes, bands, state.work.get(), state.copied.get(), RunBands);
}

}  // namespace

int32_t BlurAttach(Film* film) {
    BlurState* state = states.Add(film);
    if (state == nullptr) return -1;
    if (!CopyPlane(state->snapshot, film->image.pixels) || !CopyPlane(state->blurred, film->image.pixels)) {
        states.Remove(film);
        return -1;
    }
    if (ScratchFor(*state, 1) != 1) {
        states.Remove(film);
        return -1;
    }
    return 0;
}

void BlurDetach(Film* film) { states.Remove(film); }

// The picture is the snapshot blurred n times. Where the picture holds the
// whole snapshot, the blurred copy goes on from where the last draw left it
// (or starts again when n is below that), since an iteration depends only on
// the one before; otherwise the part the picture holds is blurred afresh.
int32_t BlurDraw(Film* film) {
    if (BlurState* state = states.Find(film)) {
        const ColourRows picture = ColourRowsOf(film->image.pixels);
        const ColourRows& snapshot = state->snapshot.rows;
        const int32_t n = std::clamp(film->effectParam1 >> 4, 0, kMaxBlurIterations);
        if (CommonWidth({picture, snapshot}) == snapshot.width &&
            CommonHeight({picture, snapshot}) == snapshot.height) {
            if (n < state->blurredIterations) {
                CopyRows(state->blurred.rows, snapshot);
                state->blurredIterations = 0;
            }
            Iterate(state->blurred.rows, *state, n - state->blurredIterations);
            state->blurredIterations = n;
            CopyRows(picture, state->blurred.rows);
        } else {
            CopyRows(picture, snapshot);
            Iterate(picture, *state, n);
        }
    }
    FinishEffectDraw(film);
    return 0;
}

int32_t BlurStepDraw(Film* film) {
    if (BlurState* state = states.Find(film)) Iterate(ColourRowsOf(film->image.pixels), *state, 1);
    FinishEffectDraw(film);
    return 0;
}

}  // namespace qor
