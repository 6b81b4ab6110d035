#include "engine/notify.h"

#include "engine/engine_state.h"
#include "platform/message_window.h"
#include "qor/qor.h"

namespace qor {

namespace {

// Posts to the window of the moment; none switches notifications off.
void Post(uint32_t wParam, int32_t lParam) {
    const EngineState& e = Engine();
    const platform::Handle window = e.notifyWindow.load();
    if (window == platform::kNoHandle) return;
    platform::PostMessage(window, static_cast<uint32_t>(e.notifyMessage.load()), wParam, lParam);
}

}  // namespace

void PostNotification(int32_t code, int32_t subject, int32_t lParam) {
    Post((static_cast<uint32_t>(code) << 16) | (static_cast<uint32_t>(subject) & 0xFFFFu), lParam);
}

}  // namespace qor

extern "C" QOR_API int32_t RaiseQOREvent(int32_t a, int32_t b, int32_t lParam) noexcept {
    // The host's own code goes out as the plain 32-bit sum.
    qor::Post(static_cast<uint32_t>(a) + static_cast<uint32_t>(b), lParam);
    return 0;
}
