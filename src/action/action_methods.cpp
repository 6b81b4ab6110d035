// Action methods: the handler of queued calls, and the calls made for a Film.
#include "action/action.h"
#include "engine/engine_state.h"
#include "qor/qor.h"

namespace qor {

int32_t ApplyCallActMethod(int32_t methodId, int32_t actionId, PropValue& v) {
    Action* a = FindAction(actionId);
    if (!a) return -1;
    const bool stopped = a->state == ACTSTATE_STOPPED;

    // The script is edited only while nothing runs it.
    if (methodId == ACTMETHOD_CLEAR_SCRIPT) {
        if (stopped) ClearScript(*a);
        return 0;
    }
    if (methodId == ACTMETHOD_APPEND_WORD) return stopped ? AppendScriptWord(*a, v.value) : 0;

    if (!a->bound) return -1;
    // None of these touches `step`: a timed step cut short by a stop
    // continues first when the Action plays again.
    switch (methodId) {
        case ACTMETHOD_PLAY:
            if (a->startIndex >= 0 && a->startIndex < a->wordCount) a->position = a->startIndex;
            a->state = ACTSTATE_PLAYING;
            a->active = 1;
            break;
        case ACTMETHOD_STOP:
            a->state = ACTSTATE_STOPPED;
            a->active = 0;
            break;
        case ACTMETHOD_FINISH:
            if (a->state == ACTSTATE_PLAYING) {
                a->state = ACTSTATE_ENDING;
                a->active = 1;
            }
            break;
        case ACTMETHOD_RESUME:
            a->state = ACTSTATE_PLAYING;
            a->active = 1;
            break;
        case ACTMETHOD_SUSPEND:
            a->state = ACTSTATE_STOPPED;
            a->active = 1;
            break;
        default:
            break;
    }
    return 0;
}

void CallActMethodForFilm(int32_t filmId, int32_t methodId) {
    EngineState& engine = Engine();
    if (!engine.actionTable) return;
    for (int32_t id = 0; id < engine.maxActions; ++id) {
        const Action& a = engine.actionTable[id];
        if (!a.inUse || a.targetFilm != filmId) continue;
        PropValue none{0, -1, nullptr, 0};
        ApplyCallActMethod(methodId, a.actionId, none);
    }
}

}  // namespace qor
