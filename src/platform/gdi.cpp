// Device contexts, bitmaps and fonts in the handle registry.
#include "platform/gdi.h"

#include <cstdlib>
#include <memory>

#include "platform/gdi_registry.h"
#include "platform/picture_memory.h"

namespace qor::platform {
namespace {

bool UsableBitCount(uint16_t bitCount) { return bitCount == 8 || bitCount == 24 || bitCount == 32; }

// Bytes of one row of pixels, before any padding.
int64_t RowBytes(int64_t width, uint16_t bitCount) { return (width * bitCount + 7) / 8; }

// Takes the registry mutex itself, and std::mutex is not recursive, so callers must not already
// hold it. When Insert fails, the last reference to the picture goes with it.
Handle InsertPicture(std::shared_ptr<Picture> picture) {
    GdiRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    return r.Insert(std::move(picture));
}

}  // namespace

Handle CreateCompatibleDC() {
    GdiRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    // The stock font's `selections` is not raised here, although SelectObject and DeleteDC lower
    // it. Its count is therefore no true number, and DeleteObject tests `stock` first.
    return r.Insert(DcObject{r.stockBitmap, r.stockFont});
}

Handle CreateDIBSection(Handle /*dc*/, int32_t width, int32_t height, uint16_t bitCount, uint8_t** bits) {
    if (bits != nullptr) *bits = nullptr;
    if (bits == nullptr || width < 1 || height >= 0 || !UsableBitCount(bitCount)) return kNoHandle;
    // Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits.
    const int64_t rows = -static_cast<int64_t>(height);
    // Rounds up to a multiple of 4: 5 pixels of 24 bits take 15 bytes, so the stride is 16.
    const int64_t stride = (RowBytes(width, bitCount) + 3) & ~int64_t{3};
    // Even the largest width and height at 32 bits stay just below 2^64, so the unsigned product
    // cannot wrap past the limit check. Once that check passes, stride and rows both fit the
    // int32_t fields below.
    const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(rows);
    if (bytes > kMaxBitmapBytes) return kNoHandle;

    auto picture = MakeShared<Picture>();
    if (picture == nullptr) return kNoHandle;
    picture->bits = static_cast<uint8_t*>(AllocatePicture(static_cast<size_t>(bytes)));
    if (picture->bits == nullptr) return kNoHandle;
    picture->owned = true;
    picture->width = width;
    picture->height = static_cast<int32_t>(rows);
    picture->stride = static_cast<int32_t>(stride);
    picture->bitCount = bitCount;
    // Read before the move below empties `picture`. The caller gets the pointer only once the
    // handle exists, since a failed insert drops the record.
    uint8_t* memory = picture->bits;
    const Handle h = InsertPicture(std::move(picture));
    if (h != kNoHandle) *bits = memory;
    return h;
}

// The stride is held only against the unpadded row, so 15 bytes will do for 5 pixels of 24 bits.
// `owned` keeps its default of false, which marks the memory as the host's.
Handle CreateBitmapOver(uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint16_t bitCount) {
    if (bits == nullptr || width < 1 || height < 1 || !UsableBitCount(bitCount) ||
        stride < RowBytes(width, bitCount)) {
        return kNoHandle;
    }
    auto picture = MakeShared<Picture>();
    if (picture == nullptr) return kNoHandle;
    picture->bits = bits;
    picture->width = width;
    picture->height = height;
    picture->stride = stride;
    picture->bitCount = bitCount;
    return InsertPicture(std::move(picture));
}

Handle SelectObject(Handle dc, Handle object) {
    GdiRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    DcObject* d = r.FindDc(dc);
    if (d == nullptr) return kNoHandle;

    if (std::shared_ptr<Picture>* p = r.FindPicture(object)) {
        Picture& picture = **p;
        // Must come before the next test, which would otherwise refuse a bitmap already selected
        // into this same context.
        if (d->bitmap == object) return object;
        if (!picture.stock && picture.selectedInto != kNoHandle) return kNoHandle;
        // Freeing the old bitmap's mark lets it be deleted or selected elsewhere. The stock bitmap
        // never carries a mark, as many contexts share it.
        if (std::shared_ptr<Picture>* old = r.FindPicture(d->bitmap)) (*old)->selectedInto = kNoHandle;
        if (!picture.stock) picture.selectedInto = dc;
        const Handle previous = d->bitmap;
        d->bitmap = object;
        return previous;
    }
    if (std::shared_ptr<FontObject>* f = r.FindFont(object)) {
        // Returning early leaves `selections` unchanged, so it counts contexts and not calls.
        if (d->font == object) return object;
        if (std::shared_ptr<FontObject>* old = r.FindFont(d->font)) --(*old)->selections;
        ++(*f)->selections;
        const Handle previous = d->font;
        d->font = object;
        return previous;
    }
    return kNoHandle;
}

bool DeleteObject(Handle object) {
    GdiRegistry& r = Registry();
    GdiObject removed;  // released after the lock, so a font's destroy runs unlocked
    {
        std::lock_guard lock(r.mutex);
        auto it = r.objects.find(object);
        if (it == r.objects.end()) return false;
        if (auto* p = std::get_if<std::shared_ptr<Picture>>(&it->second)) {
            if ((*p)->stock || (*p)->selectedInto != kNoHandle) return false;
        } else if (auto* f = std::get_if<std::shared_ptr<FontObject>>(&it->second)) {
            if ((*f)->stock || (*f)->selections > 0) return false;
        } else {
            return false;  // device contexts go through DeleteDC
        }
        // Moved out so that erasing the entry does not run the record's destructor under the
        // mutex. A picture still shared by a running copy outlives its handle.
        removed = std::move(it->second);
        r.objects.erase(it);
    }
    return true;
}

bool DeleteDC(Handle dc) {
    GdiRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    DcObject* d = r.FindDc(dc);
    if (d == nullptr) return false;
    // Both selections are undone before the erase, because `d` points into the entry being
    // removed.
    if (std::shared_ptr<Picture>* p = r.FindPicture(d->bitmap)) (*p)->selectedInto = kNoHandle;
    if (std::shared_ptr<FontObject>* f = r.FindFont(d->font)) --(*f)->selections;
    r.objects.erase(dc);
    return true;
}

bool GetSelectedBitmap(Handle dc, BitmapInfo* out) {
    if (out == nullptr) return false;
    // The reference ends on return, so the pixel pointer handed out does not keep the bitmap
    // alive.
    const std::shared_ptr<Picture> p = SelectedPicture(dc);
    if (p == nullptr || p->bits == nullptr) return false;
    *out = BitmapInfo{p->bits, p->width, p->height, p->stride, p->bitCount};
    return true;
}

Handle SelectedBitmap(Handle dc) {
    GdiRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    const DcObject* d = r.FindDc(dc);
    return d == nullptr || d->bitmap == r.stockBitmap ? kNoHandle : d->bitmap;
}

Handle RegisterFont(void* font, void (*destroy)(void*)) {
    if (font == nullptr) return kNoHandle;
    auto record = MakeShared<FontObject>();
    if (record == nullptr) {
        // Ownership passes to this function with the call, so the caller must not destroy the font
        // after a failure.
        if (destroy != nullptr) destroy(font);
        return kNoHandle;
    }
    record->font = font;
    record->destroy = destroy;
    GdiRegistry& r = Registry();
    Handle h;
    {
        std::lock_guard lock(r.mutex);
        // Passed as a copy: if it were moved, a failed insert could run `destroy` with the mutex
        // held.
        h = r.Insert(record);
    }
    return h;  // on failure `record` is the last owner and destroys the font here, unlocked
}

void* SelectedFont(Handle dc) {
    GdiRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    const DcObject* d = r.FindDc(dc);
    if (d == nullptr) return nullptr;
    std::shared_ptr<FontObject>* f = r.FindFont(d->font);
    // A bare pointer with no reference taken; it holds while the font stays selected, since
    // DeleteObject refuses it until then.
    return f != nullptr ? (*f)->font : nullptr;
}

}  // namespace qor::platform
