// Area properties and freezing: a host's request to recompose part of a
// Film, a display's highlight, and switching a Film's updates off and on.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "film/invalidation.h"
#include "qor/qor.h"

namespace qor {

namespace {

// A packed rectangle: unsigned 16-bit halves, x low and y high.
Rect UnpackRect(const PropValue& v) {
    const uint32_t first = static_cast<uint32_t>(v.value);
    const uint32_t second = static_cast<uint32_t>(v.extra);
    return {static_cast<int32_t>(first & 0xFFFFu), static_cast<int32_t>(first >> 16),
            static_cast<int32_t>(second & 0xFFFFu), static_cast<int32_t>(second >> 16)};
}

}  // namespace

// Film-local; a root has no parent to recompose it, so it presents the
// area again from its current pixels.
int32_t WriteInvalidateRect(Film& film, PropValue& v) {
    Rect r = UnpackRect(v);
    if (film.parent) {
        InvalidateLocalInParent(film, r);
    } else {
        RectUnion(film.updateRect, r);
    }
    MarkDirty(&film);
    return 0;
}

// An empty rectangle switches the highlight off; either way the whole
// display is presented again.
int32_t WriteHighlightRect(Film& film, PropValue& v) {
    EngineState& engine = Engine();
    if (film.displaySlot >= engine.maxDisplays || !engine.highlightRect) {
        SetLastError(QORERR_FILM_INVALID);
        return -1;
    }
    const Rect r = UnpackRect(v);
    Rect& highlight = engine.highlightRect[film.displaySlot];
    if (r.left < r.right && r.top < r.bottom) {
        highlight = r;
    } else {
        highlight.left = -1;
    }
    RectUnion(film.updateRect, film.rect);
    return 0;
}

// Setting updates back on stores the flag only: the Film keeps SkipRedraw,
// and so its frozen picture, until a transition removal restores the normal
// redraw. Hosts freeze, rebuild the scene and install a transition that
// snapshots the frozen picture; a redraw in between would show the new scene.
int32_t WriteUpdates(Film& film, PropValue& v) {
    ForgetMarkedBranches();
    if (v.extra == 0 && v.value != 0) {
        film.updatesEnabled = v.value;
    } else {
        film.updatesEnabled = 0;
        film.drawFunc = SkipRedraw;
    }
    return 0;
}

}  // namespace qor
