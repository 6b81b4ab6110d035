// Presentation: the changed area of each redrawn display goes to the host's
// device context, with the highlight shown inverted in the copy only.
#include <cstdlib>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "engine/frame.h"
#include "engine/frame_progress.h"
#include "engine/trace.h"
#include "film/film.h"
#include "film/film_props.h"
#include "film/invalidation.h"
#include "platform/gdi.h"
#include "qor/qor.h"
#include "render/compose_threads.h"

namespace qor {

namespace {

// A side's length as a 32-bit difference that wraps, like all host-given
// geometry; an area with a side of 0 or less is empty.
int32_t Span(int32_t from, int32_t to) {
    return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

void Invert(platform::Handle dc, const Rect& r) {
    platform::BitBlt(dc, r.left, r.top, Span(r.left, r.right), Span(r.top, r.bottom), platform::kNoHandle, 0,
                     0, platform::DSTINVERT);
}

// The copy to the host, cut into bands of rows that the composition
// threads copy at once when the area is large. A copy of more pixels than
// this is streamed past the caches: it no longer fits beside the pictures
// the next frame composes from, and the host's picture is not read here.
constexpr int64_t kStreamedCopyPixels = 1536 * 1024;

struct HostCopy {
    platform::Handle to;
    platform::Handle from;
    Rect area;
    int32_t bands;
    bool streamed;
};

void CopyBand(void* context, int32_t band) {
    const HostCopy& copy = *static_cast<const HostCopy*>(context);
    const int64_t height = int64_t{Span(copy.area.top, copy.area.bottom)};
    const auto top = static_cast<int32_t>(copy.area.top + height * band / copy.bands);
    const auto bottom = static_cast<int32_t>(copy.area.top + height * (band + 1) / copy.bands);
    const int32_t width = Span(copy.area.left, copy.area.right);
    if (copy.streamed) {
        platform::StreamingBitBlt(copy.to, copy.area.left, top, width, bottom - top, copy.from,
                                  copy.area.left, top);
    } else {
        platform::BitBlt(copy.to, copy.area.left, top, width, bottom - top, copy.from, copy.area.left, top,
                         platform::SRCCOPY);
    }
}

void CopyToHost(platform::Handle to, platform::Handle from, const Rect& area, int32_t width, int32_t height) {
    const int64_t pixels = int64_t{width} * height;
    HostCopy copy{to, from, area, BandsFor(pixels, height), pixels > kStreamedCopyPixels};
    RunBands(copy.bands, CopyBand, &copy);
}

void PresentRow(int32_t row) {
    EngineState& e = Engine();
    Film* film = e.displayFilm[row];
    if (!film) return;
    const Rect area = film->updateRect;
    const int32_t width = Span(area.left, area.right);
    const int32_t height = Span(area.top, area.bottom);
    if (width <= 0 || height <= 0) return;
    ResetUpdateRect(film, film->updateRect);
    const platform::Handle pixels = film->image.pixels.memoryDc;
    Rect highlight = e.highlightRect[row];
    const bool inverted = highlight.left >= 0 && RectIntersect(highlight, area) == 0;
    if (inverted) Invert(pixels, highlight);
    if (e.targetDC[row] != platform::kNoHandle) CopyToHost(e.targetDC[row], pixels, area, width, height);
    TraceHook("\n\n\n(%d,%d)-(%d,%d)", area.left, area.top, area.right, area.bottom);
    if (inverted) Invert(pixels, highlight);  // inverting twice restores the surface exactly
}

}  // namespace

int32_t ApplyBlt() {
    EngineState& e = Engine();
    for (int32_t row = 0; row < e.maxDisplays; ++row) {
        if (!e.running.load()) return -1;
        if (e.presentPending[row] == 0) continue;
        PresentRow(row);
        e.presentPending[row] = 0;
    }
    NotePresentationDone();
    return 0;
}

}  // namespace qor

extern "C" QOR_API int32_t Blt(int32_t film) noexcept {
    using namespace qor;
    if (!EngineRunning()) return -1;
    PropValue size{0, 0, nullptr, 0};
    {
        auto drain = HoldDrainLock();
        // A stop may have run while this thread waited for the lock.
        if (!EngineRunning()) return -1;
        if (GetFilmPropHandler(FILMPROP_SIZE, film, size) != 0) size.value = size.extra = 0;
    }
    std::free(size.buffer);
    // The Film's whole area, (0, 0)-(width, height), packed as 16-bit halves.
    const auto packed = static_cast<uint32_t>(size.value) + (static_cast<uint32_t>(size.extra) << 16);
    return AppendCommand(kCmdSetFilmProp, FILMPROP_INVALIDATE_RECT, film,
                         PropValue{0, static_cast<int32_t>(packed), nullptr, 0});
}
