// Installing and removing a transition: a RedrawFuncs set takes over the
// Film's redraw until it is removed.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "film/invalidation.h"
#include "qor/qor.h"
#include "render/compose.h"

namespace qor {

namespace {

void RemoveTransition(Film& film) {
    DetachFunc detach = film.effectDetachFunc;
    // Nothing may redraw the Film with the effect's half-released state.
    film.drawFunc = SkipRedraw;
    if (detach) detach(&film);
    film.effectDetachFunc = nullptr;
    film.effectActive = 0;
    film.drawFunc = NormalRedraw;
}

}  // namespace

// The set's address travels in v.address. No value, or a null address,
// removes whatever is installed (and ends a freeze's SkipRedraw).
int32_t WriteRedrawFuncs(Film& film, PropValue& v) {
    const auto* funcs = reinterpret_cast<const RedrawFuncs*>(v.address);
    if (v.extra != 0 || !funcs) {
        RemoveTransition(film);
        return 0;
    }
    if (film.effectActive) return 0;  // the installed set stays
    // A set without an attach or a draw routine cannot be run.
    if (!funcs->attach || !funcs->draw) {
        SetLastError(QORERR_PARAM);
        return -1;
    }
    if (funcs->attach(&film) != 0) return -1;
    film.drawFunc = funcs->draw;
    film.effectActive = 1;
    film.effectDetachFunc = funcs->detach;
    return 0;
}

}  // namespace qor
