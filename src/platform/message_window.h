#pragma once
// Windows that receive notifications. A window handle names a thread-safe
// first-in, first-out queue of messages: posting appends and never waits for
// a reader. Handles are never reused, so a stale one is refused.
#include <cstdint>

#include "platform/handle.h"

namespace qor::platform {

struct Message {
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
};

Handle CreateMessageWindow();  // kNoHandle when it cannot be made
bool DestroyMessageWindow(Handle window);

// Appends a message; false (message dropped) for an unknown window or when
// memory runs out.
bool PostMessage(Handle window, uint32_t message, uint32_t wParam, int32_t lParam);

// 1 when a message was taken, 0 when none came within timeoutMs real
// milliseconds (0 does not wait), -1 for an unknown window.
int32_t TakeMessage(Handle window, Message& out, uint32_t timeoutMs);

}  // namespace qor::platform
