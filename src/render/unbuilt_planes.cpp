// Placeholder definitions, replaced piece by piece by the real ones. This
// file goes away once every piece below is built.
#include <type_traits>
#include "film/rect.h"
#include "film/region.h"
#include "render/pixel_buffer.h"
#include "render/surface.h"
#include "platform/gdi.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"


// Every function here ignores its arguments and returns at once with a fixed result: -1 for
// int32_t, false for bool, and a value-initialised result for pointers, handles and the pixel
// value. They share no state and need no order of calls. Whatever a caller passes by reference or
// pointer comes back as it was, so a variable read after a call must have been set before it.
int32_t qor::RectIntersect(Rect& dst, const Rect& src) { return -1; }
int32_t qor::RectUnion(Rect& dst, const Rect& src) { return -1; }
int32_t qor::RectClassify(const Rect& n, const Rect& e) { return -1; }
void qor::RegionInit(RegionList& list) {}
void qor::RegionDestroy(RegionList& list) {}
// With -1 as the count, a loop from 0 while i < count runs no pass.
int32_t qor::RegionCount(const RegionList& list) { return -1; }
// `out` is not written, whatever the index.
void qor::RegionGetRect(const RegionList& list, int32_t i, Rect& out) {}
void qor::RegionClear(RegionList& list) {}
int32_t qor::RegionAdd(RegionList& list, const Rect& rect, const Rect& bounds) { return -1; }
int32_t qor::RegionAddList(RegionList& dst, const RegionList& src, const Rect& offset, const Rect& bounds) { return -1; }
void qor::Reset(PixelBuffer& plane) {}
void qor::Release(PixelBuffer& plane) {}
void qor::ReleaseView(PixelBuffer& view) {}
void qor::Allocate(PixelBuffer& plane, int32_t width, int32_t height, uint32_t bytesPerPixel) {}
void qor::Clear(PixelBuffer& plane) {}
void qor::Crop(PixelBuffer& plane, int32_t left, int32_t top, int32_t right, int32_t bottom) {}
// Null for every coordinate, including those inside the plane, so the result cannot be
// dereferenced.
uint8_t* qor::PixelAddress(const PixelBuffer& plane, int32_t y, int32_t x) { return {}; }
// False, with the six position and size references left unclipped.
bool qor::ClipBlit(const PixelBuffer& dst, int32_t& dstX, int32_t& dstY, int32_t& width, int32_t& height, int32_t& srcX, int32_t& srcY, int32_t srcClipWidth, int32_t srcClipHeight) { return false; }
void qor::Blit(PixelBuffer& dst, int32_t dstX, int32_t dstY, int32_t width, int32_t height, const PixelBuffer& src, int32_t srcX, int32_t srcY) {}
// Zero for every colour and pixel size.
uint32_t qor::ColourToPixel(uint32_t colour, uint32_t bytesPerPixel) { return {}; }
// `rect` is taken by mutable reference but keeps its corners.
void qor::FillRect(PixelBuffer& plane, Rect& rect, uint32_t colour) {}
void qor::FillRectByte(PixelBuffer& plane, Rect& rect, uint32_t value) {}
void qor::FillRectXYWH(PixelBuffer& plane, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t value) {}
void qor::MakeView(PixelBuffer& view, const PixelBuffer& viewed, int32_t x, int32_t y, int32_t width, int32_t height) {}
void qor::ConstructSurface(Surface& surface) {}
void qor::Create(Surface& surface, int32_t width, int32_t height, uint32_t bytesPerPixel) {}
void qor::Create24(Surface& surface, int32_t width, int32_t height) {}
void qor::CropDib(Surface& surface, int32_t left, int32_t top, int32_t right, int32_t bottom) {}
void qor::DestroySurface(Surface& surface) {}
qor::platform::Handle qor::platform::CreateCompatibleDC() { return {}; }
// `*bits` is not written; MakeDib sets its own pointer to null before calling, so it never holds a
// stray value.
qor::platform::Handle qor::platform::CreateDIBSection(Handle dc, int32_t width, int32_t height, uint16_t bitCount, uint8_t** bits) { return {}; }
qor::platform::Handle qor::platform::CreateBitmapOver(uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint16_t bitCount) { return {}; }
qor::platform::Handle qor::platform::SelectObject(Handle dc, Handle object) { return {}; }
bool qor::platform::DeleteObject(Handle object) { return false; }
bool qor::platform::DeleteDC(Handle dc) { return false; }
bool qor::platform::BitBlt(Handle dst, int32_t x, int32_t y, int32_t width, int32_t height, Handle src, int32_t srcX, int32_t srcY, uint32_t rop) { return false; }
// `*out` stays unwritten, in keeping with the false result.
bool qor::platform::GetSelectedBitmap(Handle dc, BitmapInfo* out) { return false; }
// The font is not kept and `destroy` is never called, so the font remains the caller's to free.
qor::platform::Handle qor::platform::RegisterFont(void* font, void (*destroy)(void*)) { return {}; }
// Null for every device context, whatever was registered or selected before.
void* qor::platform::SelectedFont(Handle dc) { return {}; }
