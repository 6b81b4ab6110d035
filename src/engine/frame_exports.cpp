// The exports of the frame cycle: extra progress, a redraw pass, waiting for
// the pending frame.
#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "engine/frame_progress.h"
#include "platform/clock.h"
#include "qor/qor.h"

extern "C" QOR_API int32_t ProgressAction(int32_t ms) noexcept {
    using namespace qor;
    if (!EngineRunning() || ms < 0) return -1;
    return QueueFromHost(kCmdProgress, 0, 0, PropValue{ms, 0, nullptr, 0});
}

extern "C" QOR_API int32_t Redraw(void) noexcept {
    using namespace qor;
    if (!EngineRunning()) return -1;
    return AppendCommand(kCmdRedraw, 0, 0, PropValue{0, 0, nullptr, 0});
}

extern "C" QOR_API int32_t WaitBlt(void) noexcept {
    using namespace qor;
    // A draining thread holds up the very drains it would wait for.
    if (DrainingOnThisThread()) return 0;
    const FrameTicket ticket = TakeFrameTicket();
    while (EngineRunning() && !FrameTicketServed(ticket)) {
        // Nothing moves until this thread advances the manual clock again.
        if (platform::ThisThreadMovesClock() && platform::ClockSettled()) break;
        platform::Sleep(0);
    }
    return 0;
}
