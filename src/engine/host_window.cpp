// Notification windows for the host.
#include "platform/message_window.h"
#include "qor/host.h"

extern "C" QOR_API QorHandle QorCreateWindow(void) noexcept { return qor::platform::CreateMessageWindow(); }

// Hands back TakeMessage's result unchanged and writes out only when that result is 1. A null out
// is refused before the call, so no message is taken that could not be delivered.
extern "C" QOR_API int32_t QorWaitMessage(QorHandle window, QorMessage* out, uint32_t timeoutMs) noexcept {
    if (!out) return -1;
    qor::platform::Message m{};
    const int32_t taken = qor::platform::TakeMessage(window, m, timeoutMs);
    if (taken == 1) *out = QorMessage{m.message, m.wParam, m.lParam};
    return taken;
}

// Shares QorWaitMessage's path with a timeout of 0, so its null check and results apply here too.
extern "C" QOR_API int32_t QorTakeMessage(QorHandle window, QorMessage* out) noexcept {
    return QorWaitMessage(window, out, 0);
}

extern "C" QOR_API int64_t QorGetDroppedMessageCount(QorHandle window) noexcept {
    return qor::platform::DroppedMessageCount(window);
}

extern "C" QOR_API int32_t QorDestroyWindow(QorHandle window) noexcept {
    return qor::platform::DestroyMessageWindow(window) ? 0 : -1;
}
