#pragma once
// A Film's transform: scale, rotation about an anchor, flip and the sampling
// filter, with the matrices they make. It stays inactive (the identity) until
// a host sets something else, and an inactive Film takes the plain paths of
// invalidation and composition untouched.
//
// Fixed point: scales, anchors and matrix entries are 1/65536 (Q16), points
// are Q16 pixels in 64 bits. Film-local point u shows at parent point
//     P = T + A + M (u - A),  M = rotation * flip * scale,
// with T the Film's top-left and A the anchor; composition inverts it.
#include <cstdint>

#include "film/rect.h"

struct Film;

namespace qor {

constexpr int32_t kQ16One = 65536;
// The largest scale magnitude a host may set (256 times) and the smallest
// that still draws (1/4096); below it the Film covers nothing.
constexpr int32_t kScaleLimit = 256 * kQ16One;
constexpr int32_t kScaleVisible = 16;

struct TransformMatrix {
    int64_t m00, m01;  // Q16, [row][column]
    int64_t m10, m11;
};

struct FilmTransform {
    int32_t scaleX, scaleY;    // Q16
    int32_t rotation;          // 1/100 degree, clockwise
    int32_t anchorX, anchorY;  // Q16 fractions of the Film's width and height
    int32_t flip;              // QORFLIP_ bits
    int32_t filter;            // QORFILTER_
    int32_t active;            // anything but the identity
    int32_t visible;           // both scales large enough to draw
    TransformMatrix forward;   // M
    TransformMatrix inverse;   // M^-1
};

// The identity, with the default anchor (the centre) and filter (bilinear).
void InitTransform(FilmTransform& t);
// active, visible and the matrices, from the host's fields.
void UpdateTransform(FilmTransform& t);

struct SinCos {
    int32_t sin, cos;  // Q16
};
// Of an angle in 1/100 degree: integer arithmetic only, the same on every
// processor, exact (0 and +-1) at every multiple of 90 degrees.
SinCos SinCosCentidegrees(int32_t angle);

// The anchor in film-local Q16 pixels.
int64_t AnchorX(const Film& film);
int64_t AnchorY(const Film& film);

// The film-local part of the Film that shows: its whole area, or for
// FILMTYPE_ALPHA Films the content (imageRect through the origin) inside it.
Rect ShownLocalArea(const Film& film);

// The parent-local area over which the film-local rectangle `local` shows:
// `local` moved by the Film's position, or for a transformed Film the
// bounding box of its transformed pixels, widened by what the filter reaches
// and by one pixel for rounding. Empty when a transformed Film draws nothing.
Rect ParentArea(const Film& film, const Rect& local);

// Adds ParentArea(local) to the parent's dirtyRegion, clipped to the parent.
// Nothing for a root.
void InvalidateLocalInParent(Film& film, const Rect& local);

}  // namespace qor
