#pragma once
// Composition: a Film's picture recomposed from its children, one dirty
// rectangle at a time.
//
// NormalRedraw brings dirty children up to date, hands its dirty rectangles
// on, clears them on transparent layers and composes every child into each
// of them. How a child is put down is chosen per child from its type word,
// opacity, pixel format and blend mode (ChooseCompose); how colours mix is
// chosen from the parent's type flags and the child's blend mode
// (PrepareCompose). The compose routines take no arguments: they read the
// pair and the clip rectangle from the calling thread's ComposeContext. A
// large dirty area is cut into bands that threads compose at once
// (ComposeChildren), each pixel by one of them, so the bytes are those of one
// thread; composition runs only inside a drain.
#include <cstdint>

#include "film/rect.h"

struct Film;

namespace qor {

struct RegionCover;

// The default drawFunc of every Film: -1 when it did not need redrawing, else 0.
int32_t NormalRedraw(Film* film);
// Composes every child into the Film's dirty area (not empty), given as the
// cover of its dirty region, later children over earlier ones, and clears
// every child's needsRedraw.
void ComposeChildren(Film* film, const RegionCover& dirty);
// Clears the ComposeContext; the composeResetFunc of every Film. Always 0.
int32_t ResetCompose();
// Binds the pair (parent, child) in the ComposeContext and picks the row
// blender from the parent's type flags and the child's blend mode.
void PrepareCompose(Film* parent, Film* child);
// Sets the child's compose routine (and prepare callback) from its type word,
// opacity, pixel format and blend mode.
void ChooseCompose(Film* child);

// Composes the child into the part of `area` that `dirty` holds, after its
// composeBeginFunc when anything is to be composed, with the bytes one call
// of its routine per piece of CoverPieces gives.
void ComposeCoverPart(Film* parent, Film* child, const RegionCover& dirty, const Rect& area);

// Compose routines, stored in composeRectFunc. Every one composes only the
// part of the context's clip that lies inside all the planes it touches.
void BlendCompose();  // through the source alpha plane and the row blender
void AdjustCopy();    // colour-adjusting layers: colour-adjusted copy, no alpha
void OpaqueCopy();    // plain images at full opacity: block copy of their own pixels
void EmptyCompose();  // draws nothing
// Transformed Films of every type: each parent pixel samples the Film's
// picture through the inverse transform, and the sampled row goes through the
// row blender like a row of an alpha image.
void TransformCompose();

}  // namespace qor
