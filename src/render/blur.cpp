// Blur: an iteration is a pass from the picture into a work picture and a
// pass back. Passes write interior pixels only, so the work picture's border
// is the snapshot's, and a picture under 3 pixels wide or high never changes.
//
// Both passes run in one sweep down the picture: work row y is made from
// picture rows y - 1 to y + 1, and then picture row y - 1, which no later
// work row reads, from work rows y - 2 to y. So the work picture needs only
// three rows, which stay in cache, beside its border rows, which are the
// snapshot's.
#include "film/film.h"
#include "render/effect_kernels.h"
#include "render/effect_state.h"
#include "render/effects.h"

namespace qor {
namespace {

EffectStates<BlurState> states;

// One sweep's planes, cut to the part that both the picture and the snapshot
// hold.
struct Sweep {
    ColourRows picture;
    ColourRows snapshot;
    uint8_t* between;
    int32_t width;
    int32_t height;

    Sweep(const ColourRows& p, const BlurState& state)
        : picture(p),
          snapshot(state.snapshot.rows),
          between(state.between.get()),
          width(CommonWidth({p, state.snapshot.rows})),
          height(CommonHeight({p, state.snapshot.rows})) {}

    void Iterate() const {
        if (width < 3 || height < 3) return;
        for (int32_t y = 1; y < height - 1; ++y) {
            MakeWorkRow(y);
            if (y >= 2) Pass(picture.Row(y - 1), WorkRow(y - 2), WorkRow(y - 1), WorkRow(y));
        }
        Pass(picture.Row(height - 2), WorkRow(height - 3), WorkRow(height - 2), WorkRow(height - 1));
    }

    uint8_t* BetweenRow(int32_t y) const { return between + static_cast<size_t>(y % 3) * snapshot.width * 3; }

    const uint8_t* WorkRow(int32_t y) const {
        return y == 0 || y == height - 1 ? snapshot.Row(y) : BetweenRow(y);
    }

    void MakeWorkRow(int32_t y) const {
        uint8_t* row = BetweenRow(y);
        const uint8_t* border = snapshot.Row(y);
        const size_t last = static_cast<size_t>(width - 1) * 3;
        std::copy_n(border, 3, row);
        std::copy_n(border + last, 3, row + last);
        Pass(row, picture.Row(y - 1), picture.Row(y), picture.Row(y + 1));
    }

    // The interior of one row.
    void Pass(uint8_t* dst, const uint8_t* up, const uint8_t* centre, const uint8_t* down) const {
        static const BlurRowKernel blurRow = BlurRowFor(ChosenInstructionSet());
        blurRow(dst + 3, up + 3, centre + 3, down + 3, static_cast<size_t>(width - 2) * 3);
    }
};

void Iterate(const ColourRows& picture, const BlurState& state, int32_t times) {
    const Sweep sweep(picture, state);
    for (int32_t i = 0; i < times; ++i) sweep.Iterate();
}

}  // namespace

int32_t BlurAttach(Film* film) {
    BlurState* state = states.Add(film);
    if (state == nullptr) return -1;
    if (!CopyPlane(state->snapshot, film->image.pixels)) {
        states.Remove(film);
        return -1;
    }
    state->between.reset(new (std::nothrow) uint8_t[static_cast<size_t>(state->snapshot.rows.width) * 3 * 3]);
    if (state->between == nullptr) {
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
