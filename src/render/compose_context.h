#pragma once
// The record of the pair being composed, one per composing thread.
// PrepareCompose binds the parent and the child; the caller sets the clip
// rectangle; each compose routine's geometry step fills the area, the views
// and the row cursors for it. Nothing in it survives from one child to the
// next.
#include <cstdint>

#include "film/rect.h"
#include "qor/qor.h"
#include "render/row_blend.h"

struct Film;

namespace qor {

struct ComposeContext {
    Film* parent;  // the Film being drawn (destination)
    Film* child;   // the Film composed into it (source)
    int32_t opacity;
    int32_t brightness;
    int32_t saturation;
    RowBlendKind blendKind;  // chosen from the parent's type flags
    RowBlender rowBlender;
    Rect clip;           // the area to compose, in the parent's coordinates
    int32_t dstX, dstY;  // top-left of the area in the parent's pixels
    int32_t srcX, srcY;  // top-left of the area in the child's source planes
    int32_t width, height;
    PixelBuffer srcColour;  // views of the area
    PixelBuffer srcAlpha;
    PixelBuffer dstColour;
    PixelBuffer dstAlpha;
    RowSpan cursor;  // the four row cursors of the row being blended, with the weights
};

// The calling thread's record.
ComposeContext& Composition();

// Clears the record (the views own nothing, so this frees nothing).
void ClearComposition(ComposeContext& context);

// The usable extent of a plane: the clip pair, never past the allocated rows.
inline int64_t PlaneWidth(const PixelBuffer& plane) {
    return plane.clipWidth < plane.width ? plane.clipWidth : plane.width;
}
inline int64_t PlaneHeight(const PixelBuffer& plane) {
    return plane.clipHeight < plane.height ? plane.clipHeight : plane.height;
}

// Narrows `area` to the points p whose plane position p + (dx, dy) lies
// inside `plane`. A null plane is one the step does not touch. False when
// nothing is left.
bool FitPlane(Rect& area, const PixelBuffer* plane, int64_t dx, int64_t dy);

// Where the block copy of a child reads: the parent's pixel (x, y) comes
// from the child's own pixel (x + dx, y + dy), whatever sourcePixels names;
// the parent's origin is not added.
struct PixelOffset {
    int64_t dx, dy;
};
PixelOffset OpaqueCopyOffset(const Film& child);

// A row of at least `width` alpha bytes of 255, standing in for a source
// that has no alpha plane; null when that much memory cannot be had. Each
// thread has its own.
const uint8_t* OpaqueAlphaRow(int32_t width);

}  // namespace qor
