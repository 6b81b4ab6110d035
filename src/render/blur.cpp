// Blur: an iteration is a pass from the picture into the work buffer and a
// pass back. Passes write interior pixels only, so the borders keep the
// snapshot's bytes, and a picture under 3 pixels wide or high never changes.
#include "film/film.h"
#include "render/effect_kernels.h"
#include "render/effect_state.h"
#include "render/effects.h"

namespace qor {
namespace {

EffectStates<BlurState> states;

void Pass(const ColourRows& dst, const ColourRows& src, int32_t width, int32_t height) {
    if (width < 3 || height < 3) return;
    const size_t bytes = static_cast<size_t>(width - 2) * 3;
    for (int32_t y = 1; y < height - 1; ++y) {
        BlurRow(dst.Row(y) + 3, src.Row(y - 1) + 3, src.Row(y) + 3, src.Row(y + 1) + 3, bytes);
    }
}

void Iterate(const ColourRows& picture, const ColourRows& work, int32_t times) {
    const int32_t width = CommonWidth({picture, work});
    const int32_t height = CommonHeight({picture, work});
    for (int32_t i = 0; i < times; ++i) {
        Pass(work, picture, width, height);
        Pass(picture, work, width, height);
    }
}

}  // namespace

int32_t BlurAttach(Film* film) {
    BlurState* state = states.Add(film);
    if (state == nullptr) return -1;
    if (!CopyPlane(state->snapshot, film->image.pixels) || !CopyPlane(state->work, film->image.pixels)) {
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
        Iterate(picture, state->work.rows, std::clamp(film->effectParam1 >> 4, 0, kMaxBlurIterations));
    }
    FinishEffectDraw(film);
    return 0;
}

int32_t BlurStepDraw(Film* film) {
    if (const BlurState* state = states.Find(film))
        Iterate(ColourRowsOf(film->image.pixels), state->work.rows, 1);
    FinishEffectDraw(film);
    return 0;
}

}  // namespace qor
