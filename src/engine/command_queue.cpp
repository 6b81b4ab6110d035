#include "engine/command_queue.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/engine_state.h"
#include "engine/frame_progress.h"
#include "platform/clock.h"
#include "qor/qor.h"

namespace qor {

namespace {

struct CommandQueue {
    std::recursive_mutex drainLock;  // held for a whole drain
    std::recursive_mutex listLock;   // guards the pending list; always taken after drainLock
    Command* pendingHead = nullptr;
    Command* pendingTail = nullptr;
    Command* drainingHead = nullptr;  // taken by the drain in progress, not yet applied
    uint64_t lastSeq = 0;             // numbers Commands in queue order; never reset
    std::atomic<bool> ready{false};
};

CommandQueue& Queue() {
    static CommandQueue queue;
    return queue;
}

// Set while this thread drains, so a handler that calls a draining export
// does not start a nested drain.
thread_local bool tDraining = false;

void FreeCommand(Command* command) {
    // A handler that has used up the buffer, as ApplySetQORProp does with a face name, leaves null
    // here, which free ignores.
    std::free(command->args.buffer);
    delete command;
}

void FreeList(Command* head) {
    while (head) {
        Command* next = head->next;
        FreeCommand(head);
        head = next;
    }
}

}  // namespace

bool QueueSetUp() {
    CommandQueue& q = Queue();
    std::lock_guard drain(q.drainLock);
    std::lock_guard list(q.listLock);
    if (q.ready.load()) return false;
    q.pendingHead = q.pendingTail = q.drainingHead = nullptr;
    q.ready.store(true);
    return true;
}

void QueueTearDown() {
    CommandQueue& q = Queue();
    std::lock_guard drain(q.drainLock);
    std::lock_guard list(q.listLock);
    if (!q.ready.load()) return;
    q.ready.store(false);
    FreeList(q.pendingHead);
    FreeList(q.drainingHead);
    q.pendingHead = q.pendingTail = q.drainingHead = nullptr;
}

bool QueueReady() { return Queue().ready.load(); }

bool DrainingOnThisThread() { return tDraining; }

int32_t AppendCommand(int32_t kind, int32_t id, int32_t target, const PropValue& args) {
    CommandQueue& q = Queue();
    auto* command = new (std::nothrow) Command{nullptr, kind, id, target, args};
    if (!command) {
        std::free(args.buffer);
        return -1;
    }
    std::lock_guard list(q.listLock);
    // Tested under listLock because QueueTearDown clears ready under the same lock; a Command can
    // therefore not slip into a list that has just been freed.
    if (!q.ready.load()) {
        FreeCommand(command);
        return -1;
    }
    if (q.pendingTail) {
        q.pendingTail->next = command;
    } else {
        q.pendingHead = command;
    }
    q.pendingTail = command;
    // Numbered and noted under listLock so that the numbers rise in list order, which the frame
    // tickets rely on.
    command->seq = ++q.lastSeq;
    NoteQueued(command->seq, kind);
    return 0;
}

int32_t QueueFromHost(int32_t kind, int32_t id, int32_t target, const PropValue& args) {
    if (AppendCommand(kind, id, target, args) != 0) return -1;
    if (Engine().autoRedraw.load() == 0) ExeQueue();
    return 0;
}

std::unique_lock<std::recursive_mutex> HoldDrainLock() { return std::unique_lock(Queue().drainLock); }

}  // namespace qor

extern "C" QOR_API int32_t ExeQueue(void) noexcept {
    using namespace qor;
    CommandQueue& q = Queue();
    if (!q.ready.load()) return -1;
    if (tDraining) return 0;
    std::lock_guard drain(q.drainLock);
    if (!Engine().running.load()) return 0;
    {
        std::lock_guard list(q.listLock);
        q.drainingHead = q.pendingHead;
        q.pendingHead = q.pendingTail = nullptr;
    }
    tDraining = true;
    while (q.drainingHead && Engine().running.load()) {
        Command* command = q.drainingHead;
        NoteDispatching(command->seq);
        DispatchCommand(*command);
        NoteApplied(command->seq);
        q.drainingHead = command->next;
        FreeCommand(command);
        // Between Commands, so that other threads share the processor in a
        // long drain. Not after the last: the drain lock is still held, so
        // that yield would serve nobody and cost every single-change drain
        // a system call.
        if (q.drainingHead) platform::Sleep(0);
    }
    tDraining = false;
    // Only a stop in the middle of the drain leaves Commands here.
    FreeList(q.drainingHead);
    q.drainingHead = nullptr;
    return 0;
}
