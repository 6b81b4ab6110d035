// The engine clock as the host sees it.
#include "engine/engine_state.h"
#include "platform/clock.h"
#include "qor/host.h"

extern "C" QOR_API int32_t QorUseManualClock(int32_t manual) noexcept {
    // The worker's pacing must not change under it.
    if (qor::EngineRunning()) return -1;
    qor::platform::UseManualClock(manual != 0);
    return 0;
}

extern "C" QOR_API uint32_t QorClockNow(void) noexcept { return qor::platform::TimeGetTime(); }

extern "C" QOR_API int32_t QorAdvanceClock(uint32_t ms) noexcept {
    return qor::platform::AdvanceClock(ms) ? 0 : -1;
}
