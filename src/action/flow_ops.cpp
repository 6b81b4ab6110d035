// The control-flow opcodes: WAIT, LOOP, END and SET_TARGET.
#include "action/script_ops.h"
#include "engine/command_queue.h"
#include "engine/notify.h"
#include "qor/qor.h"

namespace qor {

namespace {

int32_t WaitStep(Action& a, int32_t t) {
    if (ConsumeWait(a, t)) a.step = InterpretNext;
    return t;
}

}  // namespace

int32_t OpWait(Action& a, int32_t t) {
    if (a.operands[0] == -1) {
        // position is already past the operand: a resume goes on from there.
        a.step = InterpretNext;
        a.state = ACTSTATE_STOPPED;
        return 0;
    }
    StartTimedStep(a, a.operands[0]);
    a.step = WaitStep;
    return t;
}

int32_t OpLoop(Action& a, int32_t t) {
    if (a.state == ACTSTATE_ENDING) return OpEnd(a, t);
    a.position = a.startIndex;
    PostNotification(QOREVENT_SCRIPT_LOOP, a.actionId, 0);
    a.step = InterpretNext;
    return t;
}

int32_t OpEnd(Action& a, int32_t /*t*/) {
    a.state = ACTSTATE_STOPPED;
    a.position = a.startIndex;
    PostNotification(QOREVENT_SCRIPT_END, a.actionId, 0);
    a.step = InterpretNext;
    return 0;
}

int32_t OpSetTarget(Action& a, int32_t t) {
    a.step = InterpretNext;
    // Queued, never applied here: this runs inside a drain, and the rest of
    // this frame's instructions still act on the old target.
    PropValue v{a.operands[0], 0, nullptr, 0};
    if (AppendCommand(kCmdSetActProp, ACTPROP_TARGET, a.actionId, v) != 0) {
        a.abortRequested = 1;
        return 0;
    }
    return t;
}

}  // namespace qor
