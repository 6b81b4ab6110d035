#include "film/film_tree.h"

#include "engine/engine_state.h"
#include "film/invalidation.h"

namespace qor {

namespace {

bool IsAncestorOrSelf(const Film* film, const Film* of) {
    for (const Film* f = of; f != nullptr; f = f->parent) {
        if (f == film) return true;
    }
    return false;
}

}  // namespace

int32_t DetachFilm(Film* film, bool release) {
    if (film == nullptr) return -1;
    // Branches flagged through a subtree that moves are flagged no more; a
    // Film without children only forgets its own.
    if (film->firstChild != nullptr) {
        ForgetMarkedBranches();
    } else {
        film->markedIn = 0;
    }
    if (Film* parent = film->parent) {
        Film* before = nullptr;
        Film** link = &parent->firstChild;
        while (*link != nullptr && *link != film) {
            before = *link;
            link = &(*link)->nextSibling;
        }
        if (*link == nullptr) return -1;
        *link = film->nextSibling;
        if (parent->lastChild == film) parent->lastChild = before;
        film->parent = nullptr;
        film->nextSibling = nullptr;
        --parent->childCount;
    }
    if (release) {
        Film* child = film->firstChild;
        while (child != nullptr) {
            Film* next = child->nextSibling;
            child->parent = nullptr;
            child->nextSibling = nullptr;
            child = next;
        }
        film->firstChild = nullptr;
        film->lastChild = nullptr;
        film->childCount = 0;
    }
    return 0;
}

int32_t InsertChild(Film* film, Film* parent, Film* after) {
    if (film == nullptr || parent == nullptr) return -1;
    DetachFilm(film, false);
    // A Film placed under itself or its own subtree would make a loop; only a
    // Film with children has a subtree to search.
    if (film == parent || (film->firstChild != nullptr && IsAncestorOrSelf(film, parent))) return -1;
    if (after != nullptr) {
        film->nextSibling = after->nextSibling;
        after->nextSibling = film;
    } else {
        film->nextSibling = parent->firstChild;
        parent->firstChild = film;
    }
    if (film->nextSibling == nullptr) parent->lastChild = film;
    film->parent = parent;
    ++parent->childCount;
    parent->planesHeldChildren = 1;
    return 0;
}

int32_t AttachFilm(Film* film, Film* other, int32_t mode) {
    if (film == nullptr) return -1;
    DetachFilm(film, false);
    switch (mode) {
        case FILMATTACH_LAST_CHILD: {
            // A list built by hand has no end recorded: walk it then.
            Film* last =
                other != nullptr ? (other->lastChild ? other->lastChild : other->firstChild) : nullptr;
            while (last != nullptr && last->nextSibling != nullptr) last = last->nextSibling;
            InsertChild(film, other, last);
            return 0;
        }
        case FILMATTACH_AFTER:
            if (other == nullptr || other->parent == nullptr) return -1;
            InsertChild(film, other->parent, other);
            return 0;
        case FILMATTACH_BEFORE: {
            if (other == nullptr || other->parent == nullptr) return -1;
            Film* parent = other->parent;
            if (parent->firstChild == other) {
                InsertChild(film, parent, nullptr);
                return 0;
            }
            Film* before = parent->firstChild;
            while (before != nullptr && before->nextSibling != other) before = before->nextSibling;
            if (before == nullptr) return -1;
            InsertChild(film, parent, before);
            return 0;
        }
        default:  // FILMATTACH_DETACH, and any unknown mode
            return 0;
    }
}

int32_t ApplyRemoveFilmChildren(int32_t filmId) {
    EngineState& engine = Engine();
    if (filmId < 0) {
        for (int32_t id = 0; id < engine.maxFilms; ++id) ApplyRemoveFilm(id);
        return 0;
    }
    Film* top = FindFilm(filmId);
    if (top == nullptr) {
        SetLastError(QORERR_FILM_INVALID);
        return -1;
    }
    // Depth first, the first child's subtree before the next child's, every
    // Film after its descendants. Walked without recursion, so that a chain
    // as deep as the table cannot exhaust the stack. Only the top's area is
    // marked: the others' parents go too.
    Film* film = top;
    for (;;) {
        while (film->firstChild != nullptr) film = film->firstChild;
        Film* up = film == top ? nullptr : film->parent;
        if (RemoveFilmFromTable(film->id, film == top) != 0 || up == nullptr) break;
        film = up;
    }
    return 0;
}

}  // namespace qor
