// Moving all children of one Film under another.
#include "film/film_method_rows.h"

namespace qor {

namespace {

bool IsAtOrBelow(const Film* film, const Film* ancestor) {
    for (; film; film = film->parent) {
        if (film == ancestor) return true;
    }
    return false;
}

}  // namespace

int32_t MoveChildrenTo(Film& film, Film* other, int32_t) {
    // Under itself or a descendant the tree would close into a loop.
    if (IsAtOrBelow(other, &film)) return -1;
    if (film.childCount == 0 || !film.firstChild) return 0;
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
            break;
        }
    }
    other->childCount += moved;
    film.firstChild = nullptr;
    film.childCount = 0;
    RegionAdd(other->dirtyRegion, Rect{0, 0, FilmWidth(*other), FilmHeight(*other)}, other->rect);
    other->childrenNeedRedraw = 1;
    other->needsRedraw = 1;
    return 0;
}

}  // namespace qor
