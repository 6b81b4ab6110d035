#pragma once
// Notifications to the host's window.
#include <cstdint>

namespace qor {

// Posts wParam = (code << 16) | (subject & 0xFFFF), lParam unchanged, to the
// notification window with the notification message; nothing when no window
// is set.
void PostNotification(int32_t code, int32_t subject, int32_t lParam);

}  // namespace qor
