// Plane memory: reset, release, allocation, clearing, cropping, addressing and views.
#include "render/pixel_buffer.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/picture_memory.h"

namespace qor {

// Manages the memory and geometry of planes, which either own a heap block or borrow one as views.
// The record does not say which, so the caller must end an owning plane with Release and a view
// with ReleaseView. Allocate and Crop install blocks that Release later hands to std::free, while
// MakeView only points into another plane's block and must not outlive it.
void Reset(PixelBuffer& plane) { plane = PixelBuffer{}; }

void Release(PixelBuffer& plane) {
    std::free(plane.bits);
    Reset(plane);
}

void ReleaseView(PixelBuffer& view) {
    // With null bits the std::free inside Release does nothing, so the viewed plane keeps its
    // memory.
    view.bits = nullptr;
    Release(view);
}

void Allocate(PixelBuffer& plane, int32_t width, int32_t height, uint32_t bytesPerPixel) {
    if (width <= 0 || height <= 0) return;
    if (width == plane.width && height == plane.height) {
        Clear(plane);
        return;
    }
    // Released before the remaining checks, so a refused or failed request leaves an empty plane
    // and not the old picture.
    Release(plane);
    if (bytesPerPixel < 1 || bytesPerPixel > 4) return;
    const uint64_t rowBytes = static_cast<uint64_t>(width) * bytesPerPixel;
    // Cannot wrap in 64 bits: rowBytes stays below 2^33 once bytesPerPixel is at most 4, and
    // height is below 2^31.
    if (rowBytes * static_cast<uint64_t>(height) > kMaxPlaneBytes) return;
    auto* bits = static_cast<uint8_t*>(platform::AllocatePicture(static_cast<size_t>(rowBytes) * height));
    if (bits == nullptr) return;
    plane.bits = bits;
    plane.width = plane.clipWidth = width;
    plane.height = plane.clipHeight = height;
    plane.stride = static_cast<uint32_t>(rowBytes);
    plane.bytesPerPixel = bytesPerPixel;
}

void Clear(PixelBuffer& plane) {
    if (plane.bits == nullptr || plane.width <= 0 || plane.height <= 0) return;
    // Whole rows up to the last one, then only the last row's pixels: the
    // same bytes as height x stride for a plane of its own, and nothing past
    // the viewed plane for a view.
    const uint64_t bytes = static_cast<uint64_t>(plane.height - 1) * plane.stride +
                           static_cast<uint64_t>(plane.width) * plane.bytesPerPixel;
    std::memset(plane.bits, 0, static_cast<size_t>(bytes));
}

void Crop(PixelBuffer& plane, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Corners are inclusive, so left 3 and right 3 is one pixel wide, gives 0 and is refused. The
    // 64-bit difference cannot overflow for extreme corners.
    if (int64_t{right} - left <= 0 || int64_t{bottom} - top <= 0 || plane.bits == nullptr) return;
    if (left < 0 || top < 0 || right >= plane.width || bottom >= plane.height) return;
    const int32_t width = right - left + 1;
    const int32_t height = bottom - top + 1;
    const size_t rowBytes = static_cast<size_t>(width) * plane.bytesPerPixel;
    auto* bits = static_cast<uint8_t*>(std::malloc(rowBytes * height));
    if (bits == nullptr) return;
    for (int32_t r = 0; r < height; ++r)
        std::memcpy(bits + r * rowBytes, PixelAddress(plane, top + r, left), rowBytes);
    // Freed only after the copy, which reads the old block through the old stride; the geometry
    // may change only from here on.
    std::free(plane.bits);
    plane.bits = bits;
    plane.width = plane.clipWidth = width;
    plane.height = plane.clipHeight = height;
    plane.stride = static_cast<uint32_t>(rowBytes);
}

uint8_t* PixelAddress(const PixelBuffer& plane, int32_t y, int32_t x) {
    if (plane.bits == nullptr) return nullptr;
    // Signed pointer-wide arithmetic keeps large offsets from wrapping in 32 bits. With stride 300
    // and 3 bytes per pixel, y 2 and x 5 give byte 615.
    return plane.bits + static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(plane.stride) +
           static_cast<ptrdiff_t>(x) * static_cast<ptrdiff_t>(plane.bytesPerPixel);
}

void MakeView(PixelBuffer& view, const PixelBuffer& viewed, int32_t x, int32_t y, int32_t width,
              int32_t height) {
    const PixelBuffer shown = viewed;  // view and viewed may be one record
    int32_t srcX = 0;
    int32_t srcY = 0;
    // The viewed plane plays the destination and the requested size the source, so x -5 with width
    // 20 becomes x 0 with width 15. The source offsets are not needed afterwards.
    ClipBlit(shown, x, y, width, height, srcX, srcY, width, height);
    view.bits = width > 0 && height > 0 ? PixelAddress(shown, y, x) : nullptr;
    view.width = view.clipWidth = width;
    view.height = view.clipHeight = height;
    // Rows of the view lie a full viewed row apart, however narrow the view is.
    view.stride = shown.stride;
    view.bytesPerPixel = shown.bytesPerPixel;
}

}  // namespace qor
