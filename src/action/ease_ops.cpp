// The easing opcodes: the curve of the Action's next animation. They take no
// time; the animation that starts next takes the curve over (anim_ops.cpp).
#include "action/easing.h"
#include "action/script_ops.h"

namespace qor {

namespace {

// A bad operand stops the Action like an unknown word: past the instruction,
// with the interpreter installed, the pending curve as it was.
int32_t SetNextEasing(Action& a, int32_t t, bool valid, const Easing& easing) {
    a.step = InterpretNext;
    if (!valid) return ScriptError(a);
    a.nextEasing = easing;
    return t;
}

}  // namespace

int32_t OpEase(Action& a, int32_t t) {
    const int32_t curve = a.operands[0];
    return SetNextEasing(a, t, EaseCurveNamed(curve), Easing{curve, {}});
}

int32_t OpEaseBezier(Action& a, int32_t t) {
    Easing easing{kEaseCubicBezier, {a.operands[0], a.operands[1], a.operands[2], a.operands[3]}};
    return SetNextEasing(a, t, BezierPointsValid(easing.bezier), easing);
}

}  // namespace qor
