// SetQORSetting: the settings live from load to unload. The sizing settings
// take effect at the next start; rate, window and message at once.
#include "engine/engine_state.h"
#include "qor/ext.h"
#include "qor/qor.h"
#include "render/compose_threads.h"

namespace {

// Whole milliseconds, rounded down: 60 gives 16, and anything above 1000 gives 0. Rates below 1
// fall back to 33.
int32_t FrameIntervalFor(int32_t fps) { return fps >= 1 ? 1000 / fps : 33; }

}  // namespace

extern "C" QOR_API int32_t SetQORSetting(int32_t settingId, const void* value) noexcept {
    using namespace qor;
    EngineState& e = Engine();
    // A null value skips this branch and ends in the refusal below.
    if (settingId == QORSETTING_COMPOSE_THREADS && value) {
        const int32_t threads = *static_cast<const int32_t*>(value);
        if (threads < 1 || threads > kMaxComposeThreads) {
            SetLastError(QORERR_PARAM);
            return -1;
        }
        SetComposeThreads(threads);
        return 0;
    }
    if (settingId < QORSETTING_MAX_FILMS || settingId > QORSETTING_NOTIFY_MESSAGE || !value) {
        return RefuseUnknownId("SetQORProp Parm Error!!(PropertyID=%d)", settingId);
    }
    // This must come before the 32-bit read below: the window is passed as a pointer-sized value,
    // and reading it as int32_t would lose its upper half on a 64-bit platform.
    if (settingId == QORSETTING_NOTIFY_WINDOW) {
        e.notifyWindow.store(*static_cast<const intptr_t*>(value));
        return 0;
    }
    const int32_t v = *static_cast<const int32_t*>(value);
    switch (settingId) {
        case QORSETTING_FPS:
            e.fps.store(v);
            // The worker rereads the interval on each round of its wait, so a new rate already
            // affects the frame in progress.
            e.frameInterval.store(FrameIntervalFor(v));
            return 0;
        case QORSETTING_NOTIFY_MESSAGE:
            e.notifyMessage.store(v);
            return 0;
        default:
            break;
    }
    // The table sizes cannot change under a running engine.
    if (EngineRunning()) return -1;
    // Sizes are stored as given. AllocateTables checks their range at the next start, so an
    // unusable one shows up as a failed InitializeQOR.
    switch (settingId) {
        case QORSETTING_MAX_FILMS:
            e.maxFilms = v;
            break;
        case QORSETTING_MAX_DISPLAYS:
            e.maxDisplays = v;
            break;
        case QORSETTING_RESERVED:
            e.reservedSetting = v;
            break;
        default:
            e.maxActions = v;
            break;
    }
    return 0;
}
