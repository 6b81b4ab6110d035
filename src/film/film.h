#pragma once
// The Film: the engine's display object. A rectangle in its parent's
// coordinates with its own planes, placed in a tree whose roots are displays.
// Per-Film behaviour lives in plain function-pointer fields that freezing,
// transitions and composition replace at run time.
#include <cstdint>

#include "film/film_transform.h"
#include "film/rect.h"
#include "film/region.h"
#include "render/film_image.h"
#include "text/text_state.h"

struct Film;

namespace qor {

using DrawFunc = int32_t (*)(Film* film);
using DetachFunc = void (*)(Film* film);
using ComposeBeginFunc = void (*)(Film* target, Film* source);
using ComposeResetFunc = int32_t (*)();
using ComposeRectFunc = void (*)();

struct ColorAdjust {
    int32_t brightness;  // 256 = unchanged
    int32_t saturation;  // 256 = unchanged
};

}  // namespace qor

struct Film {
    int32_t inUse;
    int32_t id;
    int32_t displaySlot;
    int32_t effectActive;
    qor::DrawFunc drawFunc;
    qor::DetachFunc effectDetachFunc;
    qor::ComposeBeginFunc composeBeginFunc;
    qor::ComposeResetFunc composeResetFunc;
    qor::ComposeRectFunc composeRectFunc;
    uint32_t type;
    Film* parent;
    Film* nextSibling;
    Film* firstChild;
    int32_t childCount;
    int32_t updatesEnabled;
    int32_t needsRedraw;
    int32_t childrenNeedRedraw;
    qor::Rect updateRect;
    qor::Rect rect;
    qor::RegionList dirtyRegion;
    int32_t opacity;
    int32_t effectLevel;
    qor::FilmImage image;
    qor::ColorAdjust colorAdjust;
    qor::TextState text;
    int32_t effectParam1;
    int32_t effectParam2;
    int32_t effectParam3;
    // The end of the child list, so that a Film joins a long list at its end
    // at once; kept by the tree operations (film_tree.h).
    Film* lastChild;
    // The mark generation in which MarkAncestors last passed this Film, and
    // whether that climb reached a root (see MarkAncestors).
    uint64_t markedIn;
    int32_t markedToRoot;
    int32_t blendMode;  // QORBLEND_, an extension; QORBLEND_NORMAL unless the host sets one
    qor::FilmTransform transform;  // an extension; the identity unless the host sets one
    // 1 from the first child on, until the planes are replaced while the Film
    // has none: children composed into the planes may still show there,
    // outside the frame, after they left.
    int32_t planesHeldChildren;
};

namespace qor {

// Whether the Film is drawn through its transform.
inline bool Transformed(const Film& film) { return film.transform.active != 0; }

// Sizes wrap like all host-given 32-bit geometry instead of overflowing.
inline int32_t FilmWidth(const Film& film) {
    return static_cast<int32_t>(static_cast<uint32_t>(film.rect.right) -
                                static_cast<uint32_t>(film.rect.left));
}
inline int32_t FilmHeight(const Film& film) {
    return static_cast<int32_t>(static_cast<uint32_t>(film.rect.bottom) -
                                static_cast<uint32_t>(film.rect.top));
}

// The live Film with this id, or null with QORERR_FILM_RANGE / QORERR_FILM_INVALID stored.
Film* FindFilm(int32_t id);

// Claims the lowest free slot for a new Film of this type word (the work of
// the AddFilm export, which holds the drain lock around it). Id or -1.
int32_t CreateFilm(uint32_t type);

// Removal handlers of CMD_REMOVE_FILM and CMD_REMOVE_FILM_CHILDREN.
int32_t ApplyRemoveFilm(int32_t filmId);
// ApplyRemoveFilm, where markLeaving false leaves the parent unmarked: for a
// Film whose parent goes with it.
int32_t RemoveFilmFromTable(int32_t filmId, bool markLeaving);
int32_t ApplyRemoveFilmChildren(int32_t filmId);

// Destroys and frees a Film without consulting the tree, the display rows or
// the Actions: shut-down does this for every Film left in the table.
void DeleteFilm(Film* film);

// Gives a zeroed record the values of a new Film (not yet live: inUse 0,
// id -1), and tears one down again, leaving the record to its owner to free.
void ConstructFilm(Film* film);
void DestroyFilm(Film* film);

}  // namespace qor
