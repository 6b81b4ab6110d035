#pragma once
// Operations on the engine's planes. A PixelBuffer (public header) is a block
// of rows with its geometry: heap planes of 1 byte per pixel (alpha, mask),
// the colour picture of a Surface (3 bytes, blue-green-red), or a view into
// another plane. A plane without memory (null bits) is valid everywhere and
// every operation leaves it alone.
#include <cstdint>

#include "film/rect.h"
#include "qor/qor.h"

namespace qor {

// Largest plane the engine will try to hold; larger requests leave the plane
// without memory instead of exhausting the host's address space.
constexpr uint64_t kMaxPlaneBytes = uint64_t{1} << 30;

void Reset(PixelBuffer& plane);        // all fields zero, frees nothing
void Release(PixelBuffer& plane);      // frees owned heap memory, then Reset
void ReleaseView(PixelBuffer& view);   // drops a view without freeing what it shows
void Allocate(PixelBuffer& plane, int32_t width, int32_t height, uint32_t bytesPerPixel);
void Clear(PixelBuffer& plane);
void Crop(PixelBuffer& plane, int32_t left, int32_t top, int32_t right, int32_t bottom);  // inclusive corners
uint8_t* PixelAddress(const PixelBuffer& plane, int32_t y, int32_t x);

// Clips a copy from a source of the given clip size into `dst`; true when
// nothing is left to copy.
bool ClipBlit(const PixelBuffer& dst, int32_t& dstX, int32_t& dstY, int32_t& width, int32_t& height,
              int32_t& srcX, int32_t& srcY, int32_t srcClipWidth, int32_t srcClipHeight);
void Blit(PixelBuffer& dst, int32_t dstX, int32_t dstY, int32_t width, int32_t height, const PixelBuffer& src,
          int32_t srcX, int32_t srcY);

uint32_t ColourToPixel(uint32_t colour, uint32_t bytesPerPixel);
void FillRect(PixelBuffer& plane, Rect& rect, uint32_t colour);  // clamps rect in place
void FillRectByte(PixelBuffer& plane, Rect& rect, uint32_t value);
void FillRectXYWH(PixelBuffer& plane, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t value);
void MakeView(PixelBuffer& view, const PixelBuffer& viewed, int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace qor
