// Device contexts for the host: memory contexts holding their own picture, and
// contexts over the host's own pixels.
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/gdi.h"
#include "qor/host.h"

namespace qor {

namespace {

// The contexts made here, with the bitmap each was made with; only these may
// be deleted through the host interface.
struct HostContexts {
    std::mutex mutex;
    std::unordered_map<platform::Handle, platform::Handle> bitmapOf;
};

HostContexts& Contexts() {
    static HostContexts contexts;
    return contexts;
}

void Discard(platform::Handle dc, platform::Handle bitmap) {
    platform::DeleteDC(dc);
    if (bitmap != platform::kNoHandle) platform::DeleteObject(bitmap);
}

// Selects the bitmap and records the pair; kNoHandle (and nothing left) on failure.
QorHandle Register(platform::Handle dc, platform::Handle bitmap) {
    if (dc == platform::kNoHandle || bitmap == platform::kNoHandle) {
        Discard(dc, bitmap);
        return 0;
    }
    platform::SelectObject(dc, bitmap);
    try {
        HostContexts& c = Contexts();
        std::lock_guard lock(c.mutex);
        c.bitmapOf.emplace(dc, bitmap);
        return dc;
    } catch (const std::bad_alloc&) {
        Discard(dc, bitmap);
        return 0;
    }
}

}  // namespace

}  // namespace qor

extern "C" QOR_API QorHandle QorCreateMemoryDc(int32_t width, int32_t height) noexcept {
    using namespace qor;
    if (width <= 0 || height <= 0) return 0;
    const platform::Handle dc = platform::CreateCompatibleDC();
    if (dc == platform::kNoHandle) return 0;
    uint8_t* bits = nullptr;
    // A negative height asks for rows top-down.
    return Register(dc, platform::CreateDIBSection(dc, width, -height, 24, &bits));
}

extern "C" QOR_API QorHandle QorWrapPixelsDc(void* bits, int32_t width, int32_t height,
                                             int32_t stride) noexcept {
    using namespace qor;
    if (!bits || width <= 0 || height <= 0 || int64_t{stride} < int64_t{width} * 3) return 0;
    const platform::Handle dc = platform::CreateCompatibleDC();
    if (dc == platform::kNoHandle) return 0;
    return Register(dc, platform::CreateBitmapOver(static_cast<uint8_t*>(bits), width, height, stride, 24));
}

extern "C" QOR_API int32_t QorGetDcPixels(QorHandle dc, QorPixels* out) noexcept {
    qor::platform::BitmapInfo info{};
    if (!out || !qor::platform::GetSelectedBitmap(dc, &info) || info.bitCount != 24) return -1;
    *out = QorPixels{info.bits, info.width, info.height, info.stride};
    return 0;
}

extern "C" QOR_API int32_t QorDeleteDc(QorHandle dc) noexcept {
    using namespace qor;
    platform::Handle bitmap = platform::kNoHandle;
    {
        HostContexts& c = Contexts();
        std::lock_guard lock(c.mutex);
        auto it = c.bitmapOf.find(dc);
        if (it == c.bitmapOf.end()) return -1;
        bitmap = it->second;
        c.bitmapOf.erase(it);
    }
    Discard(dc, bitmap);
    return 0;
}
