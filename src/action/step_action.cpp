// Progress of the Actions: the step loop and the script interpreter.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "action/action.h"
#include "action/script_ops.h"
#include "engine/engine_state.h"
#include "engine/trace.h"
#include "film/film.h"
#include "qor/ext.h"
#include "qor/qor.h"

namespace qor {

namespace {

struct Opcode {
    uint32_t word;
    int32_t operandCount;
    StepRoutine routine;  // null: nothing to install (NOP and its twins, JUMP)
};

constexpr Opcode kOpcodes[] = {
    {ACTOP_NOP, 0, nullptr},
    {ACTOP_WAIT, 1, OpWait},
    {ACTOP_JUMP, 1, nullptr},
    {ACTOP_LOOP, 0, OpLoop},
    {ACTOP_END, 0, OpEnd},
    {ACTOP_NOP_5, 0, nullptr},
    {ACTOP_SET_TARGET, 1, OpSetTarget},
    {ACTOP_ANIM_TO, 3, OpAnimTo},
    {ACTOP_ANIM_PAIR_TO, 4, OpAnimPairTo},
    {ACTOP_ANIM_BY, 3, OpAnimBy},
    {ACTOP_ANIM_PAIR_BY, 4, OpAnimPairBy},
    {ACTOP_NOP_2000, 0, nullptr},
    {ACTOP_STEP_X, 1, OpStepX},
    {ACTOP_STEP_Y, 1, OpStepY},
    {ACTOP_NOP_2003, 0, nullptr},
    {ACTOP_TYPE_TEXT, 0, OpTypeText},
    {ACTOP_CALL_METHOD, 2, OpCallMethod},
    {ACTOP_EASE, 1, OpEase},
    {ACTOP_EASE_BEZIER, 4, OpEaseBezier},
};

const Opcode* FindOpcode(uint32_t word) {
    for (const Opcode& op : kOpcodes)
        if (op.word == word) return &op;
    return nullptr;
}

// Whether count words from index on lie inside the script.
bool InScript(const Action& a, int64_t index, int32_t count) {
    return index >= 0 && index + count <= a.wordCount;
}

void ZeroScratch(Action& a) {
    for (int32_t& w : a.operands) w = 0;
    a.delta[0] = a.delta[1] = 0;
    a.applied[0] = a.applied[1] = 0;
    a.stepDuration = 0;
    a.stepElapsed = 0;
}

}  // namespace

void DropPendingStep(Action& a) {
    a.step = InterpretNext;
    a.abortRequested = 0;
    a.owedTime = 0;
    ZeroScratch(a);
    a.nextEasing = Easing{};
    a.easing = Easing{};
}

int32_t ScriptError(Action& action) {
    SetLastError(QORERR_SCRIPT);
    TraceHook("Animation Sync ERor!! AC=%d", action.actionId);
    action.state = ACTSTATE_STOPPED;
    return 0;
}

int32_t InterpretNext(Action& a, int32_t t) {
    ZeroScratch(a);
    // A position outside the script (a JUMP or start index beyond it, or a
    // script without END) stops the Action where it stands, so that words
    // appended later can be resumed from there.
    if (!InScript(a, a.position, 1)) return ScriptError(a);
    const Opcode* op = FindOpcode(static_cast<uint32_t>(a.words[a.position]));
    if (!op) {
        ++a.position;
        return ScriptError(a);
    }
    // An instruction cut short by the end of the script is left unread.
    if (!InScript(a, static_cast<int64_t>(a.position) + 1, op->operandCount)) return ScriptError(a);
    const int32_t first = a.position + 1;
    if (op->word == ACTOP_JUMP) {
        a.position = a.words[first];
        return t;
    }
    for (int32_t i = 0; i < op->operandCount; ++i) a.operands[i] = a.words[first + i];
    a.position = first + op->operandCount;
    if (op->routine) a.step = op->routine;
    return t;
}

void RunSteps(Action& a, int32_t t) {
    for (int32_t n = 0; t > 0 && a.state != ACTSTATE_STOPPED && n < kStepBudget; ++n) {
        t = a.step(a, t);
        if (a.abortRequested) {
            a.abortRequested = 0;
            a.state = ACTSTATE_STOPPED;
        }
    }
    a.owedTime = t > 0 && a.state != ACTSTATE_STOPPED ? t : 0;
}

void StepAction(Action& a, int32_t elapsed) {
    if (!EngineRunning() || !a.inUse || !a.bound || a.state == ACTSTATE_STOPPED) return;
    if (!FindFilm(a.targetFilm)) {
        a.bound = 0;
        a.state = ACTSTATE_STOPPED;
        return;
    }
    RunSteps(a, static_cast<int32_t>(std::min<int64_t>(int64_t{elapsed} + a.owedTime, INT32_MAX)));
    // A run the budget cuts owes the next progress at most this one's time:
    // a cycle without time never uses any, and banking every frame it spins
    // through would later let the Action race ahead by all of them.
    a.owedTime = std::min(a.owedTime, elapsed);
}

void ProgressActions(int32_t elapsed) {
    EngineState& engine = Engine();
    if (!engine.actionTable) return;
    for (int32_t id = 0; id < engine.maxActions; ++id) StepAction(engine.actionTable[id], elapsed);
}

}  // namespace qor
