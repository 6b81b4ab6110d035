// The redraw pass of every frame, and the immediate redraw of one Film.
#include "engine/engine_state.h"
#include "engine/frame.h"
#include "engine/frame_progress.h"
#include "film/film.h"
#include "film/invalidation.h"

namespace qor {

int32_t ApplyRedraw() {
    EngineState& e = Engine();
    if (e.autoRedraw.load() != 0) {
        // The flags are cleared in a pass of their own because RedrawDisplay sets them by the
        // Film's displaySlot, not by the row walked.
        for (int32_t row = 0; row < e.maxDisplays; ++row) e.presentPending[row] = 0;
        for (int32_t row = 0; row < e.maxDisplays; ++row) RedrawDisplay(row);
    }
    // Clears bit 1 and keeps the others: 3 becomes 1.
    e.frameState.fetch_and(~2);
    NoteRedrawPassDone();
    return 0;
}

int32_t RedrawDisplay(int32_t row) {
    EngineState& e = Engine();
    if (row < 0 || row >= e.maxDisplays) return -1;
    Film* film = e.displayFilm[row];
    if (!film) return -1;
    // The request is dropped even when drawing fails, so a failed Film is not tried again until
    // something marks it anew.
    if (film->needsRedraw == 1) {
        const int32_t drawn = film->drawFunc ? film->drawFunc(film) : -1;
        const int32_t slot = film->displaySlot;
        if (slot >= 0 && slot < e.maxDisplays) e.presentPending[slot] = drawn == 0 ? 1 : 0;
        if (drawn == 0) NoteDisplayDrawn();
        film->needsRedraw = 0;
        ForgetMarkedBranches();
    }
    return 0;
}

int32_t RedrawFilmNow(int32_t filmId) {
    Film* film = FindFilm(filmId);
    if (!film) return -1;
    // Without a display row the Film is drawn regardless of needsRedraw, and the draw's own result
    // is returned.
    if (film->displaySlot < 0) {
        const int32_t drawn = film->drawFunc ? film->drawFunc(film) : -1;
        ForgetMarkedBranches();
        return drawn;
    }
    return RedrawDisplay(film->displaySlot);
}

}  // namespace qor
