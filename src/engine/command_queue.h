#pragma once
// One first-in, first-out queue of Commands. Only ExeQueue applies them, one
// drain at a time under drainLock; listLock guards only the pending list.
#include <cstdint>
#include <mutex>

#include "engine/prop_value.h"

namespace qor {

enum CommandKind : int32_t {
    kCmdBlt = 1,
    kCmdRedraw = 2,
    kCmdProgress = 3,
    kCmdSetQorProp = 10,
    kCmdSetFilmProp = 20,
    kCmdCallFilmMethod = 21,
    kCmdRemoveFilm = 22,
    kCmdRemoveFilmChildren = 23,
    kCmdSetActProp = 30,
    kCmdCallActMethod = 31,
    kCmdRemoveAction = 32,
};

struct Command {
    Command* next;
    int32_t kind;
    int32_t id;
    int32_t target;
    PropValue args;
    uint64_t seq = 0;  // position in queue order, from 1
};

bool QueueSetUp();
void QueueTearDown();
bool QueueReady();

// Appends a Command; it takes ownership of args.buffer (freed with the
// Command, also when the append fails). 0, or -1 when the queue is not set
// up or the Command cannot be allocated.
int32_t AppendCommand(int32_t kind, int32_t id, int32_t target, const PropValue& args);

// The common frame of a queuing export: append, then drain at once when
// autoRedraw is 0. 0 once queued, -1 when it could not be queued.
int32_t QueueFromHost(int32_t kind, int32_t id, int32_t target, const PropValue& args);

// True while the calling thread applies Commands (a handler, a draw routine).
bool DrainingOnThisThread();

// Hands one Command to the handler of its kind (ExeQueue's dispatch); an
// unknown kind is dropped with a trace.
void DispatchCommand(Command& command);

// Sees every Command just before it is dispatched, on the draining thread;
// a diagnostic hook for tests of ordering and frame timing. Null: none.
using CommandObserver = void (*)(const Command& command);
void SetCommandObserver(CommandObserver observer);

// Held by the immediate exports (AddFilm, AddAction, the getters, Blt's size
// read) so that they never run in the middle of a drain on another thread.
std::unique_lock<std::recursive_mutex> HoldDrainLock();

}  // namespace qor
