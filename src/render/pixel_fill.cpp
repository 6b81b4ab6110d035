// Rectangle fills of planes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/wrap.h"
#include "render/pixel_buffer.h"

namespace qor {
namespace {

// Fills `bytes` bytes with the pixel value, low byte first: one pixel is
// written, then the filled part is copied after itself, doubling each time.
void FillPattern(uint8_t* row, size_t bytes, uint32_t value, uint32_t bytesPerPixel) {
    const size_t first = std::min<size_t>(bytes, bytesPerPixel);
    for (size_t i = 0; i < first; ++i) row[i] = i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
    for (size_t filled = first; filled < bytes;) {
        const size_t chunk = std::min(filled, bytes - filled);
        std::memcpy(row + filled, row, chunk);
        filled += chunk;
    }
}

}  // namespace

uint32_t ColourToPixel(uint32_t colour, uint32_t bytesPerPixel) {
    if (bytesPerPixel == 1) return colour & 0xFFu;
    // Memory order blue, green, red from a colour with red in the low byte.
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

void FillRect(PixelBuffer& plane, Rect& rect, uint32_t colour) {
    const uint32_t value = ColourToPixel(colour, plane.bytesPerPixel);
    if (plane.bits == nullptr) return;
    const int32_t clipWidth = UsableWidth(plane);
    const int32_t clipHeight = UsableHeight(plane);
    if (rect.left < 0) rect.left = 0;
    if (rect.top < 0) rect.top = 0;
    if (rect.right > clipWidth) rect.right = clipWidth;
    if (rect.bottom > clipHeight) rect.bottom = clipHeight;
    // A rectangle starting right of or below the plane has no width left either.
    if (RectIsEmpty(rect) || plane.bytesPerPixel == 0) return;

    const size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * plane.bytesPerPixel;
    uint8_t* row = PixelAddress(plane, rect.top, rect.left);
    const int32_t rows = rect.bottom - rect.top;
    if (plane.bytesPerPixel == 1) {
        for (int32_t r = 0; r < rows; ++r, row += plane.stride)
            std::memset(row, static_cast<int>(value), rowBytes);
        return;
    }
    FillPattern(row, rowBytes, value, plane.bytesPerPixel);
    const uint8_t* first = row;
    for (int32_t r = 1; r < rows; ++r) std::memcpy(row += plane.stride, first, rowBytes);
}

void FillRectByte(PixelBuffer& plane, Rect& rect, uint32_t value) { FillRect(plane, rect, value & 0xFFu); }

void FillRectXYWH(PixelBuffer& plane, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t value) {
    Rect rect{x, y, wrap::Add(x, width), wrap::Add(y, height)};
    FillRectByte(plane, rect, value);
}

}  // namespace qor
