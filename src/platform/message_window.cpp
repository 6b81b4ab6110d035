/*
 * Keeps a table of open windows and passes messages through them between threads. Posting, taking
 * and counting look the handle up under the table's lock, release it, then work under the window's
 * own lock, so a reader waiting on one window holds up no other. Destroying removes the table
 * entry first, then marks the window closed for threads that had already found it.
 */
#include "platform/message_window.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace qor::platform {

namespace {

struct Window {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Message> messages;
    int64_t dropped = 0;
    bool closed = false;
};

// Window handles live in their own numeric range, so a device-context handle
// passed where a window is expected is refused instead of matching a window.
constexpr Handle kWindowHandleBase = Handle{0x57} << 40;

struct Registry {
    std::mutex mutex;
    std::unordered_map<Handle, std::shared_ptr<Window>> windows;
    Handle lastHandle = kWindowHandleBase;
};

Registry& Windows() {
    static Registry registry;
    return registry;
}

// The returned share keeps the window's mutex and queue alive after the table lock is released,
// even if another thread destroys the window meanwhile.
std::shared_ptr<Window> Find(Handle handle) {
    Registry& r = Windows();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(handle);
    return it == r.windows.end() ? nullptr : it->second;
}

bool Append(std::deque<Message>& messages, const Message& message) {
    try {
        messages.push_back(message);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

Handle CreateMessageWindow() {
    try {
        auto window = std::make_shared<Window>();
        Registry& r = Windows();
        std::lock_guard lock(r.mutex);
        const Handle handle = r.lastHandle + 1;
        r.windows.emplace(handle, std::move(window));
        // Advanced only once the entry is in, so a failed allocation uses up no number; the first
        // handle is kWindowHandleBase + 1.
        r.lastHandle = handle;
        return handle;
    } catch (const std::bad_alloc&) {
        return kNoHandle;
    }
}

bool DestroyMessageWindow(Handle handle) {
    std::shared_ptr<Window> window;
    {
        Registry& r = Windows();
        std::lock_guard lock(r.mutex);
        auto it = r.windows.find(handle);
        if (it == r.windows.end()) return false;
        window = std::move(it->second);
        r.windows.erase(it);
    }
    std::lock_guard lock(window->mutex);
    window->closed = true;
    window->messages.clear();
    // Every waiting reader must see `closed`; notify_one could leave others asleep until their
    // timeouts.
    window->arrived.notify_all();
    return true;
}

bool PostMessage(Handle handle, uint32_t message, uint32_t wParam, int32_t lParam) {
    std::shared_ptr<Window> window = Find(handle);
    if (!window) return false;
    std::lock_guard lock(window->mutex);
    if (window->closed) return false;
    if (window->messages.size() >= kMaxQueuedMessages ||
        !Append(window->messages, {message, wParam, lParam})) {
        ++window->dropped;
        return false;
    }
    window->arrived.notify_one();
    return true;
}

int64_t DroppedMessageCount(Handle handle) {
    std::shared_ptr<Window> window = Find(handle);
    if (!window) return -1;
    std::lock_guard lock(window->mutex);
    return window->closed ? -1 : window->dropped;
}

int32_t TakeMessage(Handle handle, Message& out, uint32_t timeoutMs) {
    std::shared_ptr<Window> window = Find(handle);
    if (!window) return -1;
    std::unique_lock lock(window->mutex);
    if (timeoutMs > 0) {
        // The condition is tested before sleeping and after each wake-up, so a queued message
        // returns at once, and a reader beaten to a message sleeps on for the time left.
        window->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return window->closed || !window->messages.empty(); });
    }
    // Tested before the queue, which destruction empties: the other order would give 0 for a
    // destroyed window.
    if (window->closed) return -1;
    if (window->messages.empty()) return 0;
    out = window->messages.front();
    window->messages.pop_front();
    return 1;
}

}  // namespace qor::platform
