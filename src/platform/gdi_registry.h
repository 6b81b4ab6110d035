#pragma once
// The registry behind the graphics handles: one table of device contexts,
// bitmaps and fonts under one lock. Pictures and fonts are shared records, so
// a bit-block copy can work on a picture outside the lock while another
// thread deletes its handle; the memory goes when the last user lets go.
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <variant>

#include "platform/handle.h"

namespace qor::platform {

struct Picture {
    uint8_t* bits = nullptr;  // row 0 first; null for the stock bitmap
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint16_t bitCount = 0;
    bool owned = false;               // memory is ours to free
    bool stock = false;               // the shared bitmap of no pixels
    Handle selectedInto = kNoHandle;  // at most one device context

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture();
};

struct FontObject {
    void* font = nullptr;  // null for the stock font
    void (*destroy)(void*) = nullptr;
    bool stock = false;
    int32_t selections = 0;  // device contexts holding it

    FontObject() = default;
    FontObject(const FontObject&) = delete;
    FontObject& operator=(const FontObject&) = delete;
    ~FontObject();
};

struct DcObject {
    Handle bitmap;
    Handle font;
};

using GdiObject = std::variant<DcObject, std::shared_ptr<Picture>, std::shared_ptr<FontObject>>;

struct GdiRegistry {
    std::mutex mutex;
    std::unordered_map<Handle, GdiObject> objects;
    Handle next = Handle{0x47} << 40;  // counts up only: handles are never reused
    Handle stockBitmap = kNoHandle;
    Handle stockFont = kNoHandle;

    // Under `mutex`: the object of that kind, or null.
    DcObject* FindDc(Handle h);
    std::shared_ptr<Picture>* FindPicture(Handle h);
    std::shared_ptr<FontObject>* FindFont(Handle h);
    // Under `mutex`: stores the object under a new handle; kNoHandle when
    // memory for the entry cannot be had.
    Handle Insert(GdiObject object);
};

// A new record, or null when memory cannot be had.
template <class T>
std::shared_ptr<T> MakeShared() noexcept {
    try {
        return std::make_shared<T>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The one registry. It lives until the process ends and is never torn down,
// so no font is destroyed after the font services have gone.
GdiRegistry& Registry();

// The picture selected into `dc` (the empty stock picture when none), or null
// for an unknown handle.
std::shared_ptr<Picture> SelectedPicture(Handle dc);

}  // namespace qor::platform
