#pragma once
// The Film tree: each Film has at most one parent and an ordered child list
// (firstChild, then nextSibling); the list order is the stacking order, the
// last child on top. These operations change links only and mark nothing:
// callers invalidate the areas a move touches.
#include <cstdint>

#include "film/film.h"
#include "qor/qor.h"

namespace qor {

// Takes the Film out of its parent's list (it keeps its own children). With
// release, its children also become roots. -1 when the Film is null or is
// missing from its parent's list, which then stays as it was.
int32_t DetachFilm(Film* film, bool release);

// Detaches the Film and links it into parent's list just after `after` (a
// child of parent), or first when `after` is null. -1, leaving the Film a
// root, when parent is the Film itself or one of its descendants.
int32_t InsertChild(Film* film, Film* parent, Film* after);

// Detaches the Film, then places it relative to `other` by a FILMATTACH_
// mode. Last child
// reports 0 even when the insertion was refused; after and before refuse
// (-1) an `other` without a parent; unknown modes leave the Film a root.
int32_t AttachFilm(Film* film, Film* other, int32_t mode);

}  // namespace qor
