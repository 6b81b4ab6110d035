#pragma once
// How far the drains have got with the host's changes: composed by a redraw
// pass, then presented. WaitBlt takes a ticket for what is pending when it is
// called and waits until the drains have served it, so a busy host, which
// always has something new pending, cannot keep it waiting.
//
// Commands are numbered in queue order from 1; a drain applies them in that
// order, so "a redraw pass numbered after X" has seen everything up to X.
#include <cstdint>

namespace qor {

// The queue, under its list lock, as it appends a Command.
void NoteQueued(uint64_t seq, int32_t kind);
// The drain, around each Command's handler.
void NoteDispatching(uint64_t seq);
void NoteApplied(uint64_t seq);
// The frame's handlers.
void NoteRedrawPassDone();
void NoteDisplayDrawn();
void NotePresentationDone();

struct FrameTicket {
    bool needsRedrawPass = false;
    uint64_t redrawPassAfter = 0;  // the pass must be numbered after this Command
    uint64_t presentation = 0;     // the presentation that shows the latest drawing; 0: none due
};

FrameTicket TakeFrameTicket();
// In mode 0 a change is never composed by the redraw pass, so the pass itself
// serves it; otherwise the presentation that follows the pass does.
bool FrameTicketServed(const FrameTicket& ticket);

}  // namespace qor
