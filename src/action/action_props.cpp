// Action properties: the handler of queued writes and the immediate read.
#include "action/action.h"
#include "engine/engine_state.h"
#include "qor/qor.h"

namespace qor {

namespace {

int32_t UnknownProperty(int32_t propId) { return RefuseUnknownId("SetActProp Parm Error!!(PropertyID=%d)", propId); }

}  // namespace

// A write that the Action's state or a range check turns down still returns 0, so a zero result
// does not prove that the field changed.
int32_t ApplySetActProp(int32_t propId, int32_t actionId, PropValue& v) {
    Action* a = FindAction(actionId);
    if (!a) return -1;
    const bool stopped = a->state == ACTSTATE_STOPPED;
    switch (propId) {
        case ACTPROP_START_INDEX:
            // Stored without a look at the script length; ACTMETHOD_PLAY compares it with
            // wordCount and leaves `position` alone when it lies outside.
            if (stopped) a->startIndex = v.value;
            return 0;
        case ACTPROP_POSITION:
            // With 10 words, 0 to 9 are accepted; an empty script accepts no position.
            if (stopped && v.value >= 0 && v.value < a->wordCount) a->position = v.value;
            return 0;
        case ACTPROP_ACTIVE:
            a->active = v.value;
            return 0;
        case ACTPROP_TARGET:
            // The Film is looked up only when the Action is next stepped.
            a->targetFilm = v.value;
            // Until this is set, ApplyCallActMethod refuses play, stop and the like with -1. No
            // stopped check here, because OpSetTarget queues this write from running scripts.
            a->bound = 1;
            return 0;
        case ACTPROP_TIME_SCALE:
            a->timeScale = v.value;
            return 0;
        default:  // ACTPROP_STATE is read-only
            return UnknownProperty(propId);
    }
}

// Changes only v.value, and only on success; GetActProp calls it under the drain lock.
int32_t GetActPropHandler(int32_t propId, int32_t actionId, PropValue& v) {
    Action* a = FindAction(actionId);
    if (!a) return -1;
    switch (propId) {
        case ACTPROP_START_INDEX:
            v.value = a->startIndex;
            return 0;
        case ACTPROP_POSITION:
            v.value = a->position;
            return 0;
        case ACTPROP_ACTIVE:
            v.value = a->active;
            return 0;
        case ACTPROP_TARGET:
            v.value = a->targetFilm;
            return 0;
        case ACTPROP_TIME_SCALE:
            v.value = a->timeScale;
            return 0;
        case ACTPROP_STATE:
            v.value = static_cast<int32_t>(a->state);
            return 0;
        default:
            return UnknownProperty(propId);
    }
}

}  // namespace qor
