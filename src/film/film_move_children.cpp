// Moving all children of one Film under another.
#include "film/film_method_rows.h"
#include "film/invalidation.h"
#include "film/region.h"

namespace qor {

namespace {

bool IsAtOrBelow(const Film* film, const Film* ancestor) {
    for (; film; film = film->parent) {
        if (film == ancestor) return true;
    }
    return false;
}

// Adds the area of each of the first `count` children to their parent and
// flags them, then flags the parent's branch once for all of them.
void InvalidateChildren(Film& parent, int32_t count) {
    Film* child = parent.firstChild;
    for (int32_t i = 0; child && i < count; ++i, child = child->nextSibling) {
        InvalidateInParent(child);
        child->needsRedraw = 1;
    }
    MarkAncestors(&parent);
}

}  // namespace

int32_t MoveChildrenTo(Film& film, Film* other, int32_t) {
    // Under itself or a descendant the tree would close into a loop.
    if (IsAtOrBelow(other, &film)) return -1;
    if (film.childCount == 0 || !film.firstChild) return 0;
    // The old parent recomposes where the children were.
    InvalidateChildren(film, film.childCount);
    ForgetMarkedBranches();
    // The moved children keep their order and now come first, beneath the
    // other Film's own children.
    Film* formerFirst = other->firstChild;
    other->firstChild = film.firstChild;
    int32_t moved = 0;
    for (Film* child = film.firstChild; child && moved < film.childCount; child = child->nextSibling) {
        child->parent = other;
        ++moved;
        if (moved == film.childCount || !child->nextSibling) {
            child->nextSibling = formerFirst;
            if (!formerFirst) other->lastChild = child;
            break;
        }
    }
    other->childCount += moved;
    other->planesHeldChildren = 1;
    film.firstChild = nullptr;
    film.lastChild = nullptr;
    film.childCount = 0;
    RegionAdd(other->dirtyRegion, Rect{0, 0, FilmWidth(*other), FilmHeight(*other)}, other->rect);
    other->childrenNeedRedraw = 1;
    other->needsRedraw = 1;
    // The new parent and its ancestors show them where they are now.
    InvalidateChildren(*other, moved);
    return 0;
}

}  // namespace qor
