#pragma once
// Marking changes so that the next redraw recomposes them, and a Film's image
// geometry: the planes' set-up, reset and resizing.
//
// Coordinates: a Film's dirtyRegion is film-local; film-local (x, y) lies at
// (x + rect.left, y + rect.top) in the parent; the image pixel shown at
// film-local (x, y) is (x + originX, y + originY).
#include <cstdint>

#include "film/film.h"
#include "platform/wrap.h"

namespace qor {

// Moves r by (dx, dy), wrapping like all host-given 32-bit geometry.
inline void ShiftRect(Rect& r, int32_t dx, int32_t dy) {
    r.left = wrap::Add(r.left, dx);
    r.right = wrap::Add(r.right, dx);
    r.top = wrap::Add(r.top, dy);
    r.bottom = wrap::Add(r.bottom, dy);
}

// Flags the Film, then its ancestors through MarkAncestors. On a root only the
// flag is set.
void MarkDirty(Film* film);
// Flags this Film and every one above it for the redraw pass, stopping (this
// Film included) at the first one whose updates are frozen; reaching a root
// sets frameState to 2. The climb also ends at a Film it passed earlier in
// the same mark generation, whose branch is flagged already, so that marks
// deep in a tree cost no more than the unflagged part of their branch.
void MarkAncestors(Film* film);
// Starts a new mark generation. Anything that clears flags, freezes or thaws
// a Film, or moves a Film with children calls it, since branches flagged
// before may no longer be.
void ForgetMarkedBranches();
// Adds the area the Film covers (ComputeUpdateRect) to its parent's
// dirtyRegion; nothing for a root. Sets no flags.
void InvalidateInParent(Film* film);
// A Film about to leave its parent (moved or removed): the parent recomposes
// the area it covered, or it keeps showing the Film there.
void InvalidateLeaving(Film* film);
// A Film whose children are composed into planes it has just replaced: its
// whole area is recomposed from them and handed up. Nothing without children.
void RecomposeFromChildren(Film* film);
// A Film composed from its children whose frame grew from oldWidth x
// oldHeight: the area it gained was not recomposed while it lay outside the
// frame, so it is now. That is a Film with children, or a transparent group
// whose planes held children (they may have left while it was small, even
// without a frame); a group whose planes never held any keeps what the host
// put into them.
void RecomposeGainedArea(Film* film, int32_t oldWidth, int32_t oldHeight);
// updateRect = the part of the parent the Film covers, in parent-local
// coordinates: its rect, or for FILMTYPE_ALPHA Films its imageRect placed
// through the origin and clipped to rect; for a transformed Film the box its
// transformed picture covers (ParentArea). 0 when that covers something, -1
// when it is empty (only ALPHA and transformed Films report -1).
int32_t ComputeUpdateRect(Film* film);
// out = the inverted rect (right, bottom, left, top), from which the next
// RectUnion starts afresh.
void ResetUpdateRect(const Film* film, Rect& out);
// The drawFunc of a frozen Film: drops its flags and dirty rectangles, -1.
int32_t SkipRedraw(Film* film);

// Zeroes the memory of pixels, alpha and mask; sizes stay.
void ClearImagePlanes(Film* film);
// Builds the planes empty, then ResetFilmImage.
void InitFilmImage(FilmImage& image);
// Geometry back to zero, pixels back to 0 x 0, the source links back at the
// image's own planes. alpha and mask keep their memory until destruction.
void ResetFilmImage(FilmImage& image);
// New black pixels (and, with withAlpha, a transparent alpha plane) of
// imageWidth x imageHeight; imageRect becomes the whole image. A size the
// memory cannot hold leaves both planes without memory and imageWidth and
// imageHeight at 0, so no reader trusts a size that is not there.
void ResizeImage(FilmImage& image, int32_t withAlpha);
// The mask plane at maskWidth x maskHeight (a size of 0 or less leaves it as
// it is); a size the memory cannot hold leaves it without memory and
// maskWidth and maskHeight at 0.
void ResizeMask(FilmImage& image);
void ResetImageRect(FilmImage& image);
// Film-local to image coordinates: r moves by the origin.
void FilmToImageRect(const FilmImage& image, Rect& r);

}  // namespace qor
