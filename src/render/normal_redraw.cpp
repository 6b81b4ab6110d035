// NormalRedraw: the default drawFunc of every Film. Children first, so the
// rectangles they hand up are in this Film's dirty region before it is read;
// then the dirty rectangles go on to the parent (or into a display's area to
// present), transparent layers are cleared there, and every child is
// composed into each of them, later children over earlier ones.
#include "engine/trace.h"
#include "film/film.h"
#include "film/invalidation.h"
#include "film/region.h"
#include "render/compose.h"
#include "render/pixel_buffer.h"

namespace qor {

namespace {

void RedrawChildren(Film* film) {
    Film* child = film->firstChild;
    for (int32_t i = 0; i < film->childCount && child; ++i, child = child->nextSibling) {
        if (child->drawFunc) child->drawFunc(child);
    }
}

void PassDirtyAreasOn(Film* film, int32_t count) {
    if (Film* parent = film->parent) {
        if (!parent->effectActive)
            RegionAddList(parent->dirtyRegion, film->dirtyRegion, film->rect, parent->rect);
        return;
    }
    if (film->effectActive) return;
    for (int32_t i = 0; i < count; ++i) {
        Rect r;
        RegionGetRect(film->dirtyRegion, i, r);
        RectUnion(film->updateRect, r);
    }
    RectIntersect(film->updateRect, film->rect);
}

// Transparent layers start every recomposed rectangle from transparent black.
void ClearTransparent(Film* film, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Rect r;
        RegionGetRect(film->dirtyRegion, i, r);
        FilmToImageRect(film->image, r);
        FillRect(film->image.pixels, r, 0);
        FillRectByte(film->image.alpha, r, 0);  // the rectangle as the colour fill clamped it
    }
}

void ComposeChild(Film* film, Film* child, int32_t count) {
    ChooseCompose(child);
    if (child->composeBeginFunc) child->composeBeginFunc(film, child);
    if (ComputeUpdateRect(child) == 0 && child->composeRectFunc) {
        for (int32_t i = 0; i < count; ++i) {
            RegionGetRect(film->dirtyRegion, i, film->clipRect);
            if (RectIntersect(film->clipRect, child->updateRect) == 0) child->composeRectFunc();
        }
    }
    child->needsRedraw = 0;
}

}  // namespace

int32_t NormalRedraw(Film* film) {
    if (!film) return -1;
    TraceHook("\n\n\n\n\nNormalRedraw ID=%d      ", film->id);
    if (!film->needsRedraw) return -1;
    film->needsRedraw = 0;
    if (film->childrenNeedRedraw) {
        film->childrenNeedRedraw = 0;
        RedrawChildren(film);
    }
    const int32_t count = RegionCount(film->dirtyRegion);
    if (count <= 0) return 0;
    PassDirtyAreasOn(film, count);
    if (film->type & FILMTYPE_TRANSPARENT) ClearTransparent(film, count);
    TraceHook("\n\n\n\nRedrawCount = %d     ", count);
    Film* child = film->firstChild;
    for (int32_t i = 0; i < film->childCount && child; ++i, child = child->nextSibling)
        ComposeChild(film, child, count);
    RegionClear(film->dirtyRegion);
    return 0;
}

}  // namespace qor
