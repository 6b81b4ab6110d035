/*
 * Carries a change up the Film tree in two separate parts: areas go into a dirtyRegion, and flags
 * climb from parent to parent until frameState is told. InvalidateInParent records an area without
 * flags and MarkDirty flags without an area, so a visible change needs both. The climbs share the
 * engine's markGeneration, which makes stamps left on Films valid or stale.
 */
#include "film/invalidation.h"

#include <algorithm>

#include "engine/engine_state.h"
#include "film/rect.h"
#include "film/region.h"
#include "qor/qor.h"

namespace qor {

void MarkDirty(Film* film) {
    if (film == nullptr) return;
    film->needsRedraw = 1;
    if (film->parent != nullptr) MarkAncestors(film->parent);
}

void MarkAncestors(Film* film) {
    EngineState& engine = Engine();
    const uint64_t generation = engine.markGeneration;
    int32_t toRoot = 0;
    Film* end = film;
    for (; end != nullptr; end = end->parent) {
        if (end->updatesEnabled == 0) break;
        if (end->markedIn == generation) {
            // The stamped Film remembers whether its climb reached a root, so a frozen Film
            // further up still keeps frameState untouched.
            toRoot = end->markedToRoot;
            break;
        }
        end->needsRedraw = 1;
        end->childrenNeedRedraw = 1;
        if (end->parent == nullptr) toRoot = 1;
    }
    // Set again for a branch flagged earlier too: the frame may have cleared
    // the bit since.
    if (toRoot) engine.frameState.fetch_or(2);
    // A second walk, because toRoot is known only once the climb ends. It stops short of `end`, so
    // a frozen Film is never stamped.
    for (Film* f = film; f != end; f = f->parent) {
        f->markedIn = generation;
        f->markedToRoot = toRoot;
    }
}

void ForgetMarkedBranches() { ++Engine().markGeneration; }

void InvalidateInParent(Film* film) {
    if (film == nullptr || film->parent == nullptr) return;
    // Uses the Film's present rect: a move needs one call before it and one after.
    ComputeUpdateRect(film);
    RegionAdd(film->parent->dirtyRegion, film->updateRect, film->parent->rect);
}

void InvalidateLeaving(Film* film) {
    if (film == nullptr || film->parent == nullptr) return;
    InvalidateInParent(film);
    MarkDirty(film);
}

void RecomposeFromChildren(Film* film) {
    if (film == nullptr || film->firstChild == nullptr) return;
    RegionAdd(film->dirtyRegion, Rect{0, 0, FilmWidth(*film), FilmHeight(*film)}, film->rect);
    MarkDirty(film);
}

void RecomposeGainedArea(Film* film, int32_t oldWidth, int32_t oldHeight) {
    if (film == nullptr) return;
    if (film->firstChild == nullptr && ((film->type & FILMTYPE_TRANSPARENT) == 0 || !film->planesHeldChildren))
        return;
    const int32_t width = FilmWidth(*film), height = FilmHeight(*film);
    // Right of the old frame, then below it; RegionAdd drops what is empty.
    RegionAdd(film->dirtyRegion, Rect{std::max(oldWidth, 0), 0, width, height}, film->rect);
    // Growing from 100 x 50 to 120 x 80 gives {100, 0, 120, 80} and then {0, 50, 100, 80};
    // stopping at the old width keeps the strips from overlapping.
    RegionAdd(film->dirtyRegion,
              Rect{0, std::max(oldHeight, 0), std::min(width, std::max(oldWidth, 0)), height}, film->rect);
    MarkDirty(film);
}

int32_t ComputeUpdateRect(Film* film) {
    if (Transformed(*film)) {
        film->updateRect = ParentArea(*film, ShownLocalArea(*film));
        return RectIsEmpty(film->updateRect) ? -1 : 0;
    }
    if ((film->type & FILMTYPE_ALPHA) == 0) {
        film->updateRect = film->rect;
        return 0;
    }
    const FilmImage& image = film->image;
    film->updateRect = image.imageRect;
    // Image coordinates to film-local (minus the origin), then to the parent's.
    ShiftRect(film->updateRect, film->rect.left, film->rect.top);
    // Negated as unsigned, so the lowest int32_t cannot overflow. With rect.left 100, originX 10
    // and an image 50 wide, the span is 90 to 140, clipped below to start at 100.
    ShiftRect(film->updateRect, static_cast<int32_t>(0u - static_cast<uint32_t>(image.originX)),
              static_cast<int32_t>(0u - static_cast<uint32_t>(image.originY)));
    return RectIntersect(film->updateRect, film->rect);
}

void ResetUpdateRect(const Film* film, Rect& out) {
    out = {film->rect.right, film->rect.bottom, film->rect.left, film->rect.top};
}

int32_t SkipRedraw(Film* film) {
    film->needsRedraw = 0;
    film->childrenNeedRedraw = 0;
    // The flags just cleared may belong to a stamped Film; under the old generation later climbs
    // would stop there and leave it unflagged.
    ForgetMarkedBranches();
    RegionClear(film->dirtyRegion);
    return -1;
}

}  // namespace qor
