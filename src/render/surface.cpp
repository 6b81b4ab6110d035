// Surfaces: colour planes on DIB sections in their own memory device contexts.
#include "render/surface.h"

#include <cstddef>
#include <cstring>

#include "platform/gdi.h"

namespace qor {
namespace {

// Builds, crops and tears down a Surface's device context and DIB section as a pair. Creation and
// cropping both go through one helper, which checks the size, makes the bitmap and selects it,
// handing back handles that are stored only on success. Teardown runs in the reverse order, bitmap
// before context, because the bitmap has to be deselected while its context still exists.
static_assert(kMaxPlaneBytes == platform::kMaxBitmapBytes, "planes and bitmaps share one size limit");

using platform::Handle;
using platform::kNoHandle;

// Rounds a row up to a multiple of four bytes, as DIB rows need: 5 pixels of 3 bytes give (15 + 3)
// & ~3 = 16. The width must not be negative, since it is cast to unsigned.
uint32_t SurfaceStride(int32_t width, uint32_t bytesPerPixel) {
    return (static_cast<uint32_t>(width) * bytesPerPixel + 3u) & ~3u;
}

// A DIB section selected into `dc`; false (and nothing left behind) when it
// cannot be had.
bool MakeDib(Handle dc, int32_t width, int32_t height, uint32_t bytesPerPixel, Handle* dib, Handle* previous,
             uint8_t** bits) {
    *dib = kNoHandle;
    *previous = kNoHandle;
    *bits = nullptr;
    if (dc == kNoHandle || width < 1 || height < 1) return false;
    if (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4) return false;
    uint8_t* memory = nullptr;
    // The negative height asks for a top-down bitmap, so row 0 comes first in memory.
    const Handle made =
        platform::CreateDIBSection(dc, width, -height, static_cast<uint16_t>(8 * bytesPerPixel), &memory);
    if (made == kNoHandle) return false;
    const Handle replaced = platform::SelectObject(dc, made);
    // The new bitmap is not selected anywhere at this point, so it can be deleted directly.
    if (replaced == kNoHandle) {
        platform::DeleteObject(made);
        return false;
    }
    *dib = made;
    *previous = replaced;
    *bits = memory;
    return true;
}

// Selects the old bitmap back and deletes the DIB section.
void ReleaseDib(Surface& s) {
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    if (s.dibSection != kNoHandle) {
        platform::SelectObject(s.memoryDc, s.previousBitmap);
        platform::DeleteObject(s.dibSection);
    }
    // Cleared fields make a second call do nothing.
    s.dibSection = kNoHandle;
    s.previousBitmap = kNoHandle;
    s.bits = nullptr;
}

void ReleaseDc(Surface& s) {
    if (s.memoryDc != kNoHandle) platform::DeleteDC(s.memoryDc);
    s.memoryDc = kNoHandle;
}

}  // namespace

// Must run before the first Create, which releases whatever the handles name.
void ConstructSurface(Surface& surface) {
    Reset(surface);
    surface.memoryDc = kNoHandle;
    surface.dibSection = kNoHandle;
    surface.previousBitmap = kNoHandle;
}

// The old memory goes before the new is requested, so a failed call loses the previous picture,
// unlike CropDib.
void Create(Surface& surface, int32_t width, int32_t height, uint32_t bytesPerPixel) {
    ReleaseDib(surface);
    ReleaseDc(surface);
    surface.memoryDc = platform::CreateCompatibleDC();
    surface.bytesPerPixel = bytesPerPixel;
    // The section arrives zero-filled.
    if (!MakeDib(surface.memoryDc, width, height, bytesPerPixel, &surface.dibSection, &surface.previousBitmap,
                 &surface.bits)) {
        surface.width = surface.clipWidth = 0;
        surface.height = surface.clipHeight = 0;
        surface.stride = 0;
        return;
    }
    surface.stride = SurfaceStride(width, bytesPerPixel);
    surface.width = surface.clipWidth = width;
    surface.height = surface.clipHeight = height;
}

void Create24(Surface& surface, int32_t width, int32_t height) { Create(surface, width, height, 3); }

void CropDib(Surface& surface, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right < left || bottom < top) return;
    if (surface.bits == nullptr || left < 0 || top < 0 || right >= surface.width || bottom >= surface.height)
        return;
    // Both corners are included: left 2 and right 5 give 4 columns.
    const int32_t width = right - left + 1;
    const int32_t height = bottom - top + 1;
    // The replacement is built beside the old section, which supplies the pixels and survives any
    // failure.
    const Handle dc = platform::CreateCompatibleDC();
    Handle dib;
    Handle previous;
    uint8_t* bits;
    if (!MakeDib(dc, width, height, surface.bytesPerPixel, &dib, &previous, &bits)) {
        if (dc != kNoHandle) platform::DeleteDC(dc);
        return;
    }
    const uint32_t stride = SurfaceStride(width, surface.bytesPerPixel);
    // Only pixels are copied, without the row padding: 15 of 16 bytes for 5 pixels of 3 bytes.
    const size_t rowBytes = static_cast<size_t>(width) * surface.bytesPerPixel;
    for (int32_t r = 0; r < height; ++r) {
        std::memcpy(bits + static_cast<size_t>(r) * stride, PixelAddress(surface, top + r, left), rowBytes);
    }
    ReleaseDib(surface);
    ReleaseDc(surface);
    surface.memoryDc = dc;
    surface.dibSection = dib;
    surface.previousBitmap = previous;
    surface.bits = bits;
    surface.width = surface.clipWidth = width;
    surface.height = surface.clipHeight = height;
    surface.stride = stride;
}

void DestroySurface(Surface& surface) {
    ReleaseDib(surface);
    ReleaseDc(surface);
    Release(surface);  // bits is null by now: frees nothing, clears the fields
}

}  // namespace qor
