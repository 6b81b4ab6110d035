#pragma once
// The graphics services the engine expects of the operating system: memory
// device contexts, 24-bit DIB sections, bit-block copies, and a registry in
// which fonts (made by font.h) live alongside them.
//
// Every function is thread-safe: the engine's worker and the host's threads
// call them at the same time. Objects are named by handles looked up in one
// registry; handles are never reused, so a deleted or made-up handle is
// refused, never followed.
#include <cstdint>

#include "platform/handle.h"

namespace qor::platform {

constexpr uint32_t SRCCOPY = 0x00CC0020u;
constexpr uint32_t DSTINVERT = 0x00550009u;

// Largest bitmap whose memory is ever requested; larger ones are refused like
// memory that cannot be had, so a huge request cannot push the host out of memory.
constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 30;

// A memory device context. It starts with a stock bitmap of no pixels and a
// stock font of no face selected; selecting those back (the handles that the
// first SelectObject calls return) deselects what was put in.
Handle CreateCompatibleDC();

// A zero-filled DIB section of width x -height pixels with `bitCount` bits
// per pixel (8, 24 or 32). The height must be negative (rows top-down, the
// only layout here). Rows are padded to 4 bytes. `*bits` receives the pixel
// memory. `dc` is not consulted (no palettes). A zero or positive height, a
// width below 1, memory above kMaxBitmapBytes, or memory that cannot be had
// gives no bitmap (returns kNoHandle, *bits = nullptr).
Handle CreateDIBSection(Handle dc, int32_t width, int32_t height, uint16_t bitCount, uint8_t** bits);

// A bitmap over memory owned by someone else (the host); never freed here.
// Rows top-down, `stride` bytes apart. kNoHandle when bits is null, a size is
// below 1, bitCount is not 8, 24 or 32, or the stride is shorter than a row.
Handle CreateBitmapOver(uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint16_t bitCount);

// Selects a bitmap or a font into a device context and returns the object of
// that kind that it replaces (kNoHandle on failure). A bitmap can be selected
// into one device context at a time; a font into any number.
Handle SelectObject(Handle dc, Handle object);

bool DeleteObject(Handle object);  // bitmap or font; refused while selected and for stock objects
bool DeleteDC(Handle dc);          // the selected objects stay alive and become deletable

// Copies (SRCCOPY) or inverts (DSTINVERT, src unused) a rectangle, clipped
// against both pictures. Returns false for unknown handles, an unknown rop, or
// pictures of different bit counts; true otherwise, also when nothing is left
// after clipping (a context holding only its stock bitmap has no pixels).
bool BitBlt(Handle dst, int32_t x, int32_t y, int32_t width, int32_t height, Handle src, int32_t srcX,
            int32_t srcY, uint32_t rop);
// As BitBlt's SRCCOPY, for a large copy whose destination this process does
// not read back soon (the host's picture): the stores go past the caches.
// The same bytes arrive, and the same value is returned.
bool StreamingBitBlt(Handle dst, int32_t x, int32_t y, int32_t width, int32_t height, Handle src,
                     int32_t srcX, int32_t srcY);

// The picture selected into `dc`.
struct BitmapInfo {
    uint8_t* bits;
    int32_t width;
    int32_t height;
    int32_t stride;
    uint16_t bitCount;
};
// False for an unknown handle, a null `out`, or a context without a picture.
bool GetSelectedBitmap(Handle dc, BitmapInfo* out);
// The handle of the bitmap selected into `dc`; kNoHandle for an unknown
// handle or when only the stock bitmap is selected.
Handle SelectedBitmap(Handle dc);

// Fonts: font.cpp makes the font object and hands its ownership to the
// registry, which calls `destroy` when the handle is deleted. A null font
// gives kNoHandle; when registering fails the font is destroyed at once.
Handle RegisterFont(void* font, void (*destroy)(void*));
void* SelectedFont(Handle dc);  // the font object selected into dc, or null

}  // namespace qor::platform
