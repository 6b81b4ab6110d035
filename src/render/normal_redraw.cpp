// NormalRedraw: the default drawFunc of every Film. Children first, so the
// rectangles they hand up are in this Film's dirty region before it is read;
// then the dirty rectangles go on to the parent (or into a display's area to
// present), transparent layers are cleared there, and every child is
// composed into each of them, later children over earlier ones.
#include <vector>

#include "engine/trace.h"
#include "film/film.h"
#include "film/invalidation.h"
#include "film/region.h"
#include "film/region_cover.h"
#include "render/compose.h"
#include "render/pixel_buffer.h"

namespace qor {

namespace {

// A parent is given the dirty list itself, so that its own list is the one
// these additions make; a transformed Film hands up the area each of its
// rectangles turns into; a display only needs the box around them all.
void PassDirtyAreasOn(Film* film) {
    if (Film* parent = film->parent) {
        if (parent->effectActive) return;
        if (!Transformed(*film)) {
            RegionAddList(parent->dirtyRegion, film->dirtyRegion, film->rect, parent->rect);
            return;
        }
        const int32_t count = RegionCount(film->dirtyRegion);
        for (int32_t i = 0; i < count; ++i) {
            Rect r;
            RegionGetRect(film->dirtyRegion, i, r);
            InvalidateLocalInParent(*film, r);
        }
        return;
    }
    if (film->effectActive) return;
    RectUnion(film->updateRect, RegionBounds(film->dirtyRegion));
    RectIntersect(film->updateRect, film->rect);
}

// Transparent layers start every recomposed pixel from transparent black.
// The fills clamp each piece to the planes, so the pixels cleared are the
// same whichever pieces cover the dirty area.
void ClearTransparent(Film* film, const RegionCover& dirty) {
    thread_local std::vector<Rect> pieces;
    pieces.clear();
    CoverPieces(dirty, CoverBounds(dirty), pieces);
    for (Rect& r : pieces) {
        FilmToImageRect(film->image, r);
        FillRect(film->image.pixels, r, 0);
        FillRectByte(film->image.alpha, r, 0);  // the rectangle as the colour fill clamped it
    }
}

// The part of NormalRedraw after the children have been redrawn.
void FinishRedraw(Film* film) {
    if (RegionIsEmpty(film->dirtyRegion)) return;
    PassDirtyAreasOn(film);
    // Composition walks the dirty area as bands, in fewer and wider pieces
    // than the list, built from the rectangles as they were added: it needs
    // only their union, not the list worked out from them.
    thread_local RegionCover dirty;
    const RegionParts parts = RegionUnionParts(film->dirtyRegion);
    CoverBuild(dirty, {parts.listed, parts.added});
    if (film->type & FILMTYPE_TRANSPARENT) ClearTransparent(film, dirty);
    TraceHook("\n\n\n\nRedrawCount = %d     ",
              static_cast<int32_t>(parts.listed.size() + parts.added.size()));
    ComposeChildren(film, dirty);
    RegionClear(film->dirtyRegion);
}

// The children whose redraw a Film asks for: its first child, or none.
Film* ChildrenToRedraw(Film* film) {
    if (!film->childrenNeedRedraw) return nullptr;
    film->childrenNeedRedraw = 0;
    return film->firstChild;
}

}  // namespace

// Children first, as if each child's drawFunc were called in turn; children
// that draw with NormalRedraw are walked through the tree's own links rather
// than by nested calls, since a tree may be as deep as the Film table is long.
int32_t NormalRedraw(Film* root) {
    if (!root) return -1;
    TraceHook("\n\n\n\n\nNormalRedraw ID=%d      ", root->id);
    if (!root->needsRedraw) return -1;
    root->needsRedraw = 0;
    Film* film = root;
    Film* child = ChildrenToRedraw(root);
    for (;;) {
        if (child) {
            Film* next = child->nextSibling;
            if (child->drawFunc != NormalRedraw) {
                if (child->drawFunc) child->drawFunc(child);
            } else {
                TraceHook("\n\n\n\n\nNormalRedraw ID=%d      ", child->id);
                if (child->needsRedraw) {
                    child->needsRedraw = 0;
                    film = child;
                    child = ChildrenToRedraw(child);
                    continue;
                }
            }
            child = next;
            continue;
        }
        FinishRedraw(film);
        if (film == root) {
            ForgetMarkedBranches();  // the flags of the whole branch are clear
            return 0;
        }
        child = film->nextSibling;
        film = film->parent;
    }
}

}  // namespace qor
