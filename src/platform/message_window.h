#pragma once
// Windows that receive notifications. A window handle names a thread-safe
// first-in, first-out queue of messages: posting appends and never waits for
// a reader. A queue holds at most kMaxQueuedMessages: a message that does not
// fit is dropped and counted, so a flood costs bounded memory. Handles are
// never reused, so a stale one is refused.
#include <cstddef>
#include <cstdint>

#include "platform/handle.h"
#include "qor/host.h"

namespace qor::platform {

constexpr size_t kMaxQueuedMessages = QOR_WINDOW_QUEUE_LIMIT;

struct Message {
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
};

Handle CreateMessageWindow();  // kNoHandle when it cannot be made
bool DestroyMessageWindow(Handle window);

// Appends a message; false (message dropped) for an unknown window, a full
// queue or when memory runs out. The last two count as dropped.
bool PostMessage(Handle window, uint32_t message, uint32_t wParam, int32_t lParam);

// Messages dropped from the window's queue so far, or -1 for an unknown window.
int64_t DroppedMessageCount(Handle window);

// 1 when a message was taken, 0 when none came within timeoutMs real
// milliseconds (0 does not wait), -1 for an unknown window.
int32_t TakeMessage(Handle window, Message& out, uint32_t timeoutMs);

}  // namespace qor::platform
