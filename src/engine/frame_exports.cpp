// The exports of the frame cycle: extra progress, a redraw pass, waiting for
// the pending one.
#include "engine/command_queue.h"
#include "engine/engine_state.h"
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
    // On the manual clock a worker that waits for time will not move until the
    // host advances it, so there is nothing more to wait for.
    while (Engine().frameState.load() != 0 && EngineRunning() && !platform::ClockSettled()) {
        platform::Sleep(0);
    }
    return 0;
}
