// Cross-fade: the picture the Film showed at install time gives way to its
// first child's picture as effectParam1 falls from 256 to 0. The three draws
// differ only in the loop that mixes a row.
#include "film/film.h"
#include "render/effect_kernels.h"
#include "render/effect_state.h"
#include "render/effect_timer.h"
#include "render/effects.h"

namespace qor {
namespace {

// Attach stores a copy of the Film's pixels in a record looked up by Film, and each draw mixes
// that copy with the first child's current pixels into the Film's own plane. The copy is needed
// because drawing overwrites that plane. Detaching drops the record, after which a draw mixes
// nothing.
EffectStates<CrossfadeState> states;

bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Draw pairs rows by index without any offset, so `samePlace` insists that child and Film have
// equal rectangles.
int32_t Attach(Film* film, bool samePlace) {
    const Film* child = film->firstChild;
    if (child == nullptr || film->childCount == 0) return -1;
    if (samePlace && !SameRect(child->rect, film->rect)) return -1;
    CrossfadeState* state = states.Add(film);
    if (state == nullptr) return -1;
    // A failed copy takes the record out again, so Draw cannot find one without its picture.
    if (!CopyPlane(state->snapshot, film->image.pixels)) {
        states.Remove(film);
        return -1;
    }
    return 0;
}

int32_t Draw(Film* film, CrossfadeKernel mix) {
    EffectTimer timer;
    const CrossfadeState* state = states.Find(film);
    if (state != nullptr && film->firstChild != nullptr) {
        const ColourRows dst = ColourRowsOf(film->image.pixels);
        const ColourRows& old = state->snapshot.rows;
        const ColourRows neu = ColourRowsOf(film->firstChild->image.pixels);
        const size_t bytes = static_cast<size_t>(CommonWidth({dst, old, neu})) * 3;
        const int32_t height = CommonHeight({dst, old, neu});
        // At p = 64, old 200 and new 100 give 100 + (100 * 64 >> 8) = 125.
        const int32_t p = ClampProgress(film->effectParam1);
        for (int32_t y = 0; y < height; ++y) mix(dst.Row(y), old.Row(y), neu.Row(y), bytes, p);
    }
    // Runs even when nothing was mixed, so a pending redraw still reaches the parent.
    FinishEffectDraw(film);
    return 0;
}

}  // namespace

int32_t CrossfadeAttach(Film* film) { return Attach(film, true); }
int32_t CrossfadeAttachAnywhere(Film* film) { return Attach(film, false); }
void CrossfadeDetach(Film* film) { states.Remove(film); }

int32_t CrossfadeByteDraw(Film* film) { return Draw(film, CrossfadeBytes); }
int32_t CrossfadeWordDraw(Film* film) { return Draw(film, CrossfadeWords); }
int32_t CrossfadeVectorDraw(Film* film) { return Draw(film, CrossfadeVectors); }

}  // namespace qor
