#pragma once
// Operations on the engine's planes. A PixelBuffer (public header) is a block
// of rows with its geometry: heap planes of 1 byte per pixel (alpha, mask),
// the colour picture of a Surface (3 bytes, blue-green-red), or a view into
// another plane. A plane without memory (null bits) is valid everywhere and
// every operation leaves it alone.
//
// Copies, fills and views clip against the planes whatever their arguments;
// only PixelAddress trusts its caller to stay inside the plane.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "film/rect.h"
#include "qor/qor.h"

namespace qor {

// Largest plane the engine will try to hold; larger requests leave the plane
// without memory instead of exhausting the host's address space.
constexpr uint64_t kMaxPlaneBytes = uint64_t{1} << 30;

void Reset(PixelBuffer& plane);       // all fields zero, frees nothing
void Release(PixelBuffer& plane);     // frees owned heap memory, then Reset
void ReleaseView(PixelBuffer& view);  // drops a view without freeing what it shows
// Heap plane of zeroed memory. Sizes below 1 change nothing; the same size
// only clears. When the memory cannot be had (or would exceed kMaxPlaneBytes,
// or bytesPerPixel is not 1 to 4) the plane is left empty: null bits, all 0.
void Allocate(PixelBuffer& plane, int32_t width, int32_t height, uint32_t bytesPerPixel);
// Zeroes every row's pixels; never writes past the last row's last pixel.
void Clear(PixelBuffer& plane);
// Heap plane shrinks to the inclusive corners. Refused (nothing changes) when
// the rectangle is less than 2 pixels wide or high, leaves the plane, or the
// new memory cannot be had.
void Crop(PixelBuffer& plane, int32_t left, int32_t top, int32_t right, int32_t bottom);
uint8_t* PixelAddress(const PixelBuffer& plane, int32_t y, int32_t x);  // null without memory; no range check

// The limits clipping works with: the clip pair, held inside the allocated
// size so that a record whose clip pair disagrees with it stays harmless.
inline int32_t UsableWidth(const PixelBuffer& p) { return std::max(0, std::min(p.clipWidth, p.width)); }
inline int32_t UsableHeight(const PixelBuffer& p) { return std::max(0, std::min(p.clipHeight, p.height)); }

// Clips a copy from a source of the given clip size into `dst`; true when
// nothing is left to copy. Computed without overflow for any values.
bool ClipBlit(const PixelBuffer& dst, int32_t& dstX, int32_t& dstY, int32_t& width, int32_t& height,
              int32_t& srcX, int32_t& srcY, int32_t srcClipWidth, int32_t srcClipHeight);
// Clipped copy. Equal pixel sizes copy rows as blocks (overlapping areas of
// one plane arrive intact); otherwise each pixel takes the first
// min(destination, source) bytes of the source pixel.
void Blit(PixelBuffer& dst, int32_t dstX, int32_t dstY, int32_t width, int32_t height, const PixelBuffer& src,
          int32_t srcX, int32_t srcY);

uint32_t ColourToPixel(uint32_t colour, uint32_t bytesPerPixel);
void FillRect(PixelBuffer& plane, Rect& rect,
              uint32_t colour);  // clamps rect in place (when there is memory)
void FillRectByte(PixelBuffer& plane, Rect& rect, uint32_t value);
void FillRectXYWH(PixelBuffer& plane, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t value);
// `view` shows the part of `viewed` at (x, y, width, height) that lies inside
// it; when nothing does, its width or height is 0 or negative and its bits null.
void MakeView(PixelBuffer& view, const PixelBuffer& viewed, int32_t x, int32_t y, int32_t width,
              int32_t height);

// Whether the memory of two planes overlaps (a null plane overlaps nothing).
inline bool PlanesOverlap(const PixelBuffer* a, const PixelBuffer& b) {
    if (!a || !a->bits || !b.bits) return false;
    const uint8_t* aEnd = a->bits + static_cast<size_t>(a->stride) * std::max(a->height, 0);
    const uint8_t* bEnd = b.bits + static_cast<size_t>(b.stride) * std::max(b.height, 0);
    return a->bits < bEnd && b.bits < aEnd;
}

}  // namespace qor
