// The animation opcodes: a Film property moved to or by a value over time,
// one value or a pair.
#include "action/easing.h"
#include "action/script_ops.h"
#include "qor/ext.h"

namespace qor {

namespace {

// Each step reads the property afresh and adds only its increment, so that
// changes others make to the property meanwhile stay.
template <int Values>
int32_t AnimationStep(Action& a, int32_t t) {
    double f = ConsumeAnimation(a, t);
    const bool done = f >= 1.0;
    if (done) f = 1.0;
    if (done) a.step = InterpretNext;
    PropValue v;
    const int32_t propId = a.operands[0];
    // A property that cannot be read (an unknown or write-only id) is left
    // alone for this frame; the step still takes its time and the script goes
    // on. `applied` stays, so a later read that succeeds catches up.
    if (!ReadTargetProp(a, propId, v)) return t;
    int32_t* fields[2] = {&v.value, &v.extra};
    // Linear, and the last step of every curve, keep the plain fraction.
    const bool eased = !done && a.easing.curve != QOREASE_LINEAR;
    for (int i = 0; i < Values; ++i) {
        const int32_t n = eased ? EasedPart(a.easing, a.delta[i], a.stepElapsed, a.stepDuration)
                                : static_cast<int32_t>(f * static_cast<double>(a.delta[i]));
        *fields[i] = wrap::Add(*fields[i], wrap::Sub(n, a.applied[i]));
        a.applied[i] = n;
    }
    WriteTargetProp(a, propId, v);
    return t;
}

// Operands: property, one or two values, duration. `relative` takes the
// values as the change; otherwise as the end values, measured from a read.
template <int Values, bool Relative>
int32_t BeginAnimation(Action& a, int32_t t) {
    StartTimedStep(a, a.operands[1 + Values]);
    a.delta[0] = a.operands[1];
    a.delta[1] = Values == 2 ? a.operands[2] : 0;
    if (!Relative) {
        PropValue v;
        if (!ReadTargetProp(a, a.operands[0], v)) {
            a.abortRequested = 1;  // stays installed: a resume reads again
            a.delta[0] = a.delta[1] = 0;
            return t;
        }
        a.delta[0] = wrap::Sub(a.delta[0], v.value);
        if (Values == 2) a.delta[1] = wrap::Sub(a.delta[1], v.extra);
    }
    a.applied[0] = a.applied[1] = 0;
    // The curve is taken only once the animation has started, so that a
    // resume after a failed read still finds it.
    a.easing = a.nextEasing;
    a.nextEasing = Easing{};
    a.step = AnimationStep<Values>;
    return t;
}

}  // namespace

int32_t OpAnimTo(Action& a, int32_t t) { return BeginAnimation<1, false>(a, t); }
int32_t OpAnimPairTo(Action& a, int32_t t) { return BeginAnimation<2, false>(a, t); }
int32_t OpAnimBy(Action& a, int32_t t) { return BeginAnimation<1, true>(a, t); }
int32_t OpAnimPairBy(Action& a, int32_t t) { return BeginAnimation<2, true>(a, t); }

}  // namespace qor
