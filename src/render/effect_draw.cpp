// What every effect draw does last.
#include "film/film.h"
#include "film/invalidation.h"
#include "render/effects.h"

namespace qor {

void FinishEffectDraw(Film* film) {
    // Children do not pass their rectangles up to an effect Film, so its own
    // change is the only way its new picture reaches the parent.
    if (film->parent != nullptr && film->needsRedraw != 0) InvalidateInParent(film);
    film->updateRect = film->rect;
}

}  // namespace qor
