/*
 * Keeps bitmaps, fonts and device contexts in one map by handle, and releases what a bitmap or
 * font owns with its last shared reference. The Find methods give pointers into that map, null for
 * an absent handle or another kind of object. They take no lock, so callers hold the registry
 * mutex for the lookup and for as long as they use the pointer.
 */
#include "platform/gdi_registry.h"

#include <cstdlib>
#include <new>

namespace qor::platform {

Picture::~Picture() {
    if (owned) std::free(bits);
}

FontObject::~FontObject() {
    if (destroy != nullptr && font != nullptr) destroy(font);
}

DcObject* GdiRegistry::FindDc(Handle h) {
    auto it = objects.find(h);
    return it == objects.end() ? nullptr : std::get_if<DcObject>(&it->second);
}

std::shared_ptr<Picture>* GdiRegistry::FindPicture(Handle h) {
    auto it = objects.find(h);
    return it == objects.end() ? nullptr : std::get_if<std::shared_ptr<Picture>>(&it->second);
}

std::shared_ptr<FontObject>* GdiRegistry::FindFont(Handle h) {
    auto it = objects.find(h);
    return it == objects.end() ? nullptr : std::get_if<std::shared_ptr<FontObject>>(&it->second);
}

Handle GdiRegistry::Insert(GdiObject object) {
    try {
        // Advances even when the insertion fails, so a number may be skipped but is not handed out
        // twice.
        const Handle h = next++;
        objects.emplace(h, std::move(object));
        return h;
    } catch (const std::bad_alloc&) {
        return kNoHandle;
    }
}

GdiRegistry& Registry() {
    static GdiRegistry* registry = [] {
        auto* r = new GdiRegistry;
        auto bitmap = std::make_shared<Picture>();
        bitmap->stock = true;
        auto font = std::make_shared<FontObject>();
        font->stock = true;
        r->stockBitmap = r->Insert(std::move(bitmap));
        r->stockFont = r->Insert(std::move(font));
        return r;
    }();
    return *registry;
}

// Returns a share of the picture, which keeps it alive if it is deselected and deleted after the
// lock is dropped.
std::shared_ptr<Picture> SelectedPicture(Handle dc) {
    GdiRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    const DcObject* d = r.FindDc(dc);
    if (d == nullptr) return nullptr;
    std::shared_ptr<Picture>* p = r.FindPicture(d->bitmap);
    return p != nullptr ? *p : nullptr;
}

}  // namespace qor::platform
