// Presentation: the changed area of each redrawn display goes to the host's
// device context, with the highlight shown inverted in the copy only.
#include <cstdlib>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "engine/frame.h"
#include "engine/trace.h"
#include "film/film.h"
#include "film/film_props.h"
#include "film/invalidation.h"
#include "platform/gdi.h"
#include "qor/qor.h"

namespace qor {

namespace {

void Invert(platform::Handle dc, const Rect& r) {
    platform::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, platform::kNoHandle, 0, 0,
                     platform::DSTINVERT);
}

void PresentRow(int32_t row) {
    EngineState& e = Engine();
    Film* film = e.displayFilm[row];
    if (!film || RectIsEmpty(film->updateRect)) return;
    const Rect area = film->updateRect;
    ResetUpdateRect(film, film->updateRect);
    const platform::Handle pixels = film->image.pixels.memoryDc;
    Rect highlight = e.highlightRect[row];
    const bool inverted = highlight.left >= 0 && RectIntersect(highlight, area) == 0;
    if (inverted) Invert(pixels, highlight);
    if (e.targetDC[row] != platform::kNoHandle) {
        platform::BitBlt(e.targetDC[row], area.left, area.top, area.right - area.left, area.bottom - area.top,
                         pixels, area.left, area.top, platform::SRCCOPY);
    }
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
    // What the redraw pass drew has reached the host.
    int32_t presented = 1;
    e.frameState.compare_exchange_strong(presented, 0);
    return 0;
}

}  // namespace qor

extern "C" QOR_API int32_t Blt(int32_t film) noexcept {
    using namespace qor;
    if (!EngineRunning()) return -1;
    PropValue size{0, 0, nullptr, 0};
    {
        auto drain = HoldDrainLock();
        if (GetFilmPropHandler(FILMPROP_SIZE, film, size) != 0) size.value = size.extra = 0;
    }
    std::free(size.buffer);
    // The Film's whole area, (0, 0)-(width, height), packed as 16-bit halves.
    const auto packed = static_cast<uint32_t>(size.value) + (static_cast<uint32_t>(size.extra) << 16);
    return AppendCommand(kCmdSetFilmProp, FILMPROP_INVALIDATE_RECT, film,
                         PropValue{0, static_cast<int32_t>(packed), nullptr, 0});
}
