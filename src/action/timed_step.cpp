// Time consumption of waits and animations.
#include <algorithm>
#include <climits>

#include "action/script_ops.h"
#include "qor/qor.h"

namespace qor {

namespace {

// Adds t to the step's elapsed time; t becomes what is left beyond its end.
// Summed in 64 bits: a huge progress on a long step must not wrap.
int64_t Consume(Action& a, int32_t& t) {
    const int64_t elapsed = static_cast<int64_t>(a.stepElapsed) + t;
    t = static_cast<int32_t>(std::clamp<int64_t>(elapsed - a.stepDuration, INT32_MIN, INT32_MAX));
    a.stepElapsed = static_cast<int32_t>(std::min<int64_t>(elapsed, INT32_MAX));
    return elapsed;
}

}  // namespace

void StartTimedStep(Action& action, int32_t ms) {
    action.stepDuration = wrap::Mul(ms, action.timeScale) / 1000;
    action.stepElapsed = 0;
}

// A negative duration (a negative operand or scale, or a wrapped product)
// counts as none: it must neither hand out more time than the progress
// brought nor give an animation a negative fraction.
bool StepTakesNoTime(const Action& action) {
    return action.state == ACTSTATE_ENDING || action.stepDuration <= 0;
}

bool ConsumeWait(Action& action, int32_t& t) {
    if (StepTakesNoTime(action)) return true;
    return Consume(action, t) >= action.stepDuration;
}

double ConsumeAnimation(Action& action, int32_t& t) {
    if (StepTakesNoTime(action)) return 1.0;
    return static_cast<double>(Consume(action, t)) / static_cast<double>(action.stepDuration);
}

}  // namespace qor
