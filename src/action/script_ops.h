#pragma once
// The routines behind the script opcodes, and the timing they share. Each
// routine is a StepRoutine: it starts with the operands of its instruction in
// `operands` and the time left in this progress call.
#include <cstdint>

#include "action/action.h"
#include "engine/prop_value.h"
#include "platform/wrap.h"

namespace qor {

// Timed steps. A duration is scaled by the Action's timeScale (per mille,
// 32-bit product, truncated) when the step starts.
void StartTimedStep(Action& action, int32_t ms);
// Whether the timed step just started ends at once, taking no time: the
// Action is ending, or the scaled duration is none.
bool StepTakesNoTime(const Action& action);
// Adds t to the step; true once it is over. t becomes the time left over
// (0 or less while the step goes on). Ending Actions finish at once.
bool ConsumeWait(Action& action, int32_t& t);
// The same for an animation, giving the fraction of the step now done
// (1.0 or more when over).
double ConsumeAnimation(Action& action, int32_t& t);

// Stops the Action for a word it cannot run: QORERR_SCRIPT, no time left.
int32_t ScriptError(Action& action);

// The target's properties, read into a fresh PropValue and written back;
// both go straight to the Film property handlers.
bool ReadTargetProp(const Action& action, int32_t propId, PropValue& v);
void WriteTargetProp(const Action& action, int32_t propId, PropValue& v);

int32_t OpWait(Action& action, int32_t t);
int32_t OpLoop(Action& action, int32_t t);
int32_t OpEnd(Action& action, int32_t t);
int32_t OpSetTarget(Action& action, int32_t t);
int32_t OpAnimTo(Action& action, int32_t t);
int32_t OpAnimPairTo(Action& action, int32_t t);
int32_t OpAnimBy(Action& action, int32_t t);
int32_t OpAnimPairBy(Action& action, int32_t t);
int32_t OpStepX(Action& action, int32_t t);
int32_t OpStepY(Action& action, int32_t t);
int32_t OpCallMethod(Action& action, int32_t t);
int32_t OpTypeText(Action& action, int32_t t);
int32_t OpEase(Action& action, int32_t t);
int32_t OpEaseBezier(Action& action, int32_t t);

}  // namespace qor
