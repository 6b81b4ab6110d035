#include "engine/frame_progress.h"

#include <algorithm>
#include <atomic>

#include "engine/command_queue.h"
#include "engine/engine_state.h"

namespace qor {

namespace {

struct FrameProgress {
    std::atomic<uint64_t> lastChangeQueued{0};  // newest Command that may change what is shown
    std::atomic<uint64_t> dispatching{0};
    std::atomic<uint64_t> lastApplied{0};
    std::atomic<uint64_t> lastRedrawPass{0};       // the redraw pass's own number
    std::atomic<uint64_t> redrawPassPresented{0};  // the pass the newest presentation followed
    std::atomic<uint64_t> presentations{0};        // presentation passes so far
    std::atomic<uint64_t> drawingPresentedBy{0};   // presentation that shows the newest drawing
};

// Monotonic for the life of the process, so tickets stay valid across a stop.
FrameProgress& Progress() {
    static FrameProgress progress;
    return progress;
}

// The frame's own Commands move nothing; everything else may.
bool MayChangePixels(int32_t kind) { return kind != kCmdBlt && kind != kCmdRedraw; }

}  // namespace

void NoteQueued(uint64_t seq, int32_t kind) {
    if (MayChangePixels(kind)) Progress().lastChangeQueued.store(seq);
}

void NoteDispatching(uint64_t seq) { Progress().dispatching.store(seq); }

void NoteApplied(uint64_t seq) { Progress().lastApplied.store(seq); }

void NoteRedrawPassDone() {
    FrameProgress& p = Progress();
    p.lastRedrawPass.store(p.dispatching.load());
}

void NoteDisplayDrawn() {
    FrameProgress& p = Progress();
    p.drawingPresentedBy.store(p.presentations.load() + 1);
}

void NotePresentationDone() {
    FrameProgress& p = Progress();
    p.redrawPassPresented.store(p.lastRedrawPass.load());
    p.presentations.fetch_add(1);
}

FrameTicket TakeFrameTicket() {
    FrameProgress& p = Progress();
    FrameTicket ticket;
    // Read in the order the drains write, so that a pass finishing between
    // two reads leaves its drawing to be seen by the later read.
    const uint64_t changed = p.lastChangeQueued.load();
    const uint64_t applied = p.lastApplied.load();
    const uint64_t redrawn = p.lastRedrawPass.load();
    const bool marked = (Engine().frameState.load() & 2) != 0;
    if (changed > redrawn || marked) {
        ticket.needsRedrawPass = true;
        ticket.redrawPassAfter = std::max(changed, applied);
    }
    const uint64_t drawing = p.drawingPresentedBy.load();
    if (drawing > p.presentations.load()) ticket.presentation = drawing;
    return ticket;
}

bool FrameTicketServed(const FrameTicket& ticket) {
    FrameProgress& p = Progress();
    if (ticket.needsRedrawPass) {
        const uint64_t pass =
            Engine().autoRedraw.load() == 0 ? p.lastRedrawPass.load() : p.redrawPassPresented.load();
        if (pass <= ticket.redrawPassAfter) return false;
    }
    return p.presentations.load() >= ticket.presentation;
}

}  // namespace qor
