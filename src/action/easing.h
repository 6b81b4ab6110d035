#pragma once
// Easing curves for the animation steps, in exact integer arithmetic: the
// same values on every processor and compiler, and no libm at run time. A
// curve maps the time done, 0 .. kEaseOne, to the share of the change done,
// in the same units; overshooting curves leave 0 .. kEaseOne on the way.
#include <cstdint>

namespace qor {

constexpr int kEaseBits = 24;
constexpr int64_t kEaseOne = int64_t{1} << kEaseBits;

// The curve of one animation: a QOREASE_ curve, or kEaseCubicBezier with its
// control points (x1, y1, x2, y2 in 1/1000).
struct Easing {
    int32_t curve;
    int32_t bezier[4];
};

// ACTOP_EASE_BEZIER's curve; outside the QOREASE_ range a script can name.
constexpr int32_t kEaseCubicBezier = 31;

// Whether ACTOP_EASE may name the curve, and ACTOP_EASE_BEZIER the points:
// x in 0..1000 keeps the curve a function of time; |y| <= 10000 keeps the
// arithmetic within 64 bits.
bool EaseCurveNamed(int32_t curve);
bool BezierPointsValid(const int32_t points[4]);

// The share done at time t, 0 <= t <= kEaseOne.
int64_t Ease(const Easing& easing, int64_t t);

// The part of `delta` applied once `elapsed` of `duration` ms have passed
// (0 <= elapsed < duration), truncated toward zero, low 32 bits.
int32_t EasedPart(const Easing& easing, int32_t delta, int32_t elapsed, int32_t duration);

}  // namespace qor
