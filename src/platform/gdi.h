#pragma once
// The graphics services the engine expects of the operating system: memory
// device contexts, 24-bit DIB sections, bit-block copies, and a registry in
// which fonts (made by font.h) live alongside them.
#include <cstdint>

#include "platform/handle.h"

namespace qor::platform {

constexpr uint32_t SRCCOPY = 0x00CC0020u;
constexpr uint32_t DSTINVERT = 0x00550009u;

// A memory device context with nothing selected into it.
Handle CreateCompatibleDC();

// A zero-filled DIB section of width x |height| pixels with `bitCount` bits
// per pixel (8 or 24); a negative height means rows top-down, the only layout
// the engine uses. Rows are padded to 4 bytes. `*bits` receives the pixel
// memory. A zero size, or memory that cannot be had, gives no bitmap
// (returns kNoHandle, *bits = nullptr).
Handle CreateDIBSection(Handle dc, int32_t width, int32_t height, uint16_t bitCount, uint8_t** bits);

// A bitmap over memory owned by someone else (the host); never freed here.
Handle CreateBitmapOver(uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint16_t bitCount);

// Selects a bitmap or a font into a device context and returns the object of
// that kind that it replaces (kNoHandle when there was none, or on failure).
Handle SelectObject(Handle dc, Handle object);

bool DeleteObject(Handle object);  // bitmap or font; refused while selected
bool DeleteDC(Handle dc);          // the selected objects stay alive

// Copies (SRCCOPY) or inverts (DSTINVERT, src unused) a rectangle, clipped
// against both pictures. Returns false for unknown handles or an unknown rop.
bool BitBlt(Handle dst, int32_t x, int32_t y, int32_t width, int32_t height, Handle src,
            int32_t srcX, int32_t srcY, uint32_t rop);

// The picture selected into `dc`.
struct BitmapInfo {
    uint8_t* bits;
    int32_t width;
    int32_t height;
    int32_t stride;
    uint16_t bitCount;
};
bool GetSelectedBitmap(Handle dc, BitmapInfo* out);

// Fonts: font.cpp makes the font object and hands its ownership to the
// registry, which calls `destroy` when the handle is deleted.
Handle RegisterFont(void* font, void (*destroy)(void*));
void* SelectedFont(Handle dc);  // the font object selected into dc, or null

}  // namespace qor::platform
