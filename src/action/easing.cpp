// The easing curves in fixed point with kEaseBits fraction bits. Sine and
// powers of two come from Taylor polynomials evaluated in integers (with 30
// fraction bits, errors below one unit of the result); square roots are
// exact integer roots; constants are rounded once, at compile time.
#include "action/easing.h"

#include "qor/ext.h"

namespace qor {

namespace {

constexpr int64_t kOne = kEaseOne;
constexpr int64_t kHalf = kOne / 2;

constexpr int64_t Fixed(double x, int bits = kEaseBits) {
    const double scaled = x * static_cast<double>(int64_t{1} << bits);
    return static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

// a * b in the curves' fixed point, rounded toward minus infinity.
inline int64_t Mul(int64_t a, int64_t b) { return (a * b) >> kEaseBits; }

// ---- Sine, powers of two and roots ------------------------------------------

constexpr int kWideBits = 30;
constexpr int64_t kWideOne = int64_t{1} << kWideBits;

inline int64_t MulWide(int64_t a, int64_t b) { return (a * b) >> kWideBits; }

// From 30 fraction bits to the curves' 24, rounded.
inline int64_t Narrow(int64_t wide) {
    return (wide + (int64_t{1} << (kWideBits - kEaseBits - 1))) >> (kWideBits - kEaseBits);
}

// sin(x) for 0 <= x <= pi/2 (30 fraction bits): the series to x^13, whose
// remainder is below 1e-9 there.
int64_t SineOfQuarter(int64_t x) {
    const int64_t x2 = MulWide(x, x);
    int64_t sum = kWideOne;
    for (int64_t n = 13; n >= 3; n -= 2) sum = kWideOne - MulWide(sum, x2) / (n * (n - 1));
    return MulWide(x, sum);
}

// sin(2 pi u) for u in turns.
int64_t SinTurns(int64_t u) {
    constexpr int64_t kQuarter = kOne / 4;
    constexpr int64_t kHalfPi = Fixed(1.5707963267948966, kWideBits);
    const int64_t turn = u & (kOne - 1);  // 0 .. 1 turn
    const int64_t quadrant = turn / kQuarter;
    int64_t within = turn % kQuarter;
    if (quadrant % 2) within = kQuarter - within;
    const int64_t s = Narrow(SineOfQuarter(within * kHalfPi / kQuarter));
    return quadrant >= 2 ? -s : s;
}

// 2^x for x <= 0: 2^floor(x) times e^(f ln 2) for the fraction f, the series
// to the 11th power (remainder below 1e-9 for f < 1).
int64_t Exp2(int64_t x) {
    const int64_t whole = x >> kEaseBits;  // floor
    const int64_t fraction = x - (whole << kEaseBits);
    if (whole < -kEaseBits - 1) return 0;
    constexpr int64_t kLn2 = Fixed(0.6931471805599453, kWideBits);
    const int64_t y = (fraction << (kWideBits - kEaseBits)) * kLn2 >> kWideBits;
    int64_t sum = kWideOne;
    for (int64_t n = 11; n >= 1; --n) sum = kWideOne + MulWide(sum, y) / n;
    const int shift = kWideBits - kEaseBits - static_cast<int>(whole);
    return (sum + (int64_t{1} << (shift - 1))) >> shift;
}

// floor(sqrt(v)) for v >= 0.
int64_t RootFloor(int64_t v) {
    int64_t root = 0;
    for (int64_t bit = int64_t{1} << 62; bit != 0; bit >>= 2) {
        if (v >= root + bit) {
            v -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    return root;
}

// ---- The IN curves; OUT and IN_OUT are built from them --------------------

int64_t Power(int64_t t, int n) {
    int64_t p = t;
    for (int i = 1; i < n; ++i) p = Mul(p, t);
    return p;
}

int64_t SineIn(int64_t t) { return kOne - SinTurns(t / 4 + kOne / 4); }

int64_t ExpoIn(int64_t t) { return t == 0 ? 0 : Exp2(10 * t - 10 * kOne); }

int64_t CircIn(int64_t t) { return kOne - RootFloor((kOne - Mul(t, t)) << kEaseBits); }

int64_t BackIn(int64_t t) {
    constexpr int64_t kC1 = Fixed(1.70158), kC3 = Fixed(2.70158);
    const int64_t t2 = Mul(t, t);
    return Mul(kC3, Mul(t2, t)) - Mul(kC1, t2);
}

int64_t ElasticIn(int64_t t) {
    if (t == 0 || t == kOne) return t;
    // sin((10 t - 10.75) 2 pi / 3), in turns.
    constexpr int64_t kPhase = Fixed(10.75);
    return -Mul(Exp2(10 * t - 10 * kOne), SinTurns((10 * t - kPhase) / 3));
}

// The bounce on the end: four arcs of 121/16 (t - c)^2 + h; with
// v = 11 t - 11 c the arc is v^2 / 16, and for the last one, with
// v = 22 t - 22 c, v^2 / 64.
int64_t BounceOut(int64_t t) {
    const int64_t t11 = 11 * t;
    if (t11 < 4 * kOne) return (t11 * t11) >> (kEaseBits + 4);
    if (t11 < 8 * kOne) {
        const int64_t v = t11 - 6 * kOne;
        return ((v * v) >> (kEaseBits + 4)) + kOne * 3 / 4;
    }
    if (t11 < 10 * kOne) {
        const int64_t v = t11 - 9 * kOne;
        return ((v * v) >> (kEaseBits + 4)) + kOne * 15 / 16;
    }
    const int64_t v = 2 * t11 - 21 * kOne;
    return ((v * v) >> (kEaseBits + 6)) + kOne * 63 / 64;
}

int64_t BounceIn(int64_t t) { return kOne - BounceOut(kOne - t); }

using Curve = int64_t (*)(int64_t t);

int64_t QuadIn(int64_t t) { return Power(t, 2); }
int64_t CubicIn(int64_t t) { return Power(t, 3); }
int64_t QuartIn(int64_t t) { return Power(t, 4); }
int64_t QuintIn(int64_t t) { return Power(t, 5); }

// The IN curve of each family, in the order of the QOREASE_ ids.
constexpr Curve kFamilies[] = {QuadIn, CubicIn, QuartIn, QuintIn,   SineIn,
                               ExpoIn, CircIn,  BackIn,  ElasticIn, BounceIn};

// ---- Cubic Bézier -----------------------------------------------------------

// One coordinate of the curve from 0 to 1 with control values a and b, at s.
int64_t BezierAt(int64_t a, int64_t b, int64_t s) {
    const int64_t r = kOne - s;
    return Mul(Mul(3 * Mul(r, r), s), a) + Mul(Mul(3 * Mul(r, s), s), b) + Mul(Mul(s, s), s);
}

int64_t FromPerMille(int32_t v) { return int64_t{v} * kOne / 1000; }

// x runs from 0 to 1 without turning back (both x controls lie in 0..1), so
// the parameter for t is found by halving the interval.
int64_t Bezier(const int32_t points[4], int64_t t) {
    const int64_t x1 = FromPerMille(points[0]), y1 = FromPerMille(points[1]);
    const int64_t x2 = FromPerMille(points[2]), y2 = FromPerMille(points[3]);
    int64_t low = 0, high = kOne;
    while (high - low > 1) {
        const int64_t mid = (low + high) / 2;
        (BezierAt(x1, x2, mid) < t ? low : high) = mid;
    }
    return BezierAt(y1, y2, high);
}

}  // namespace

bool EaseCurveNamed(int32_t curve) { return curve >= QOREASE_LINEAR && curve <= QOREASE_BOUNCE_IN_OUT; }

bool BezierPointsValid(const int32_t points[4]) {
    const auto x = [](int32_t v) { return v >= 0 && v <= 1000; };
    const auto y = [](int32_t v) { return v >= -10000 && v <= 10000; };
    return x(points[0]) && y(points[1]) && x(points[2]) && y(points[3]);
}

int64_t Ease(const Easing& easing, int64_t t) {
    if (easing.curve == kEaseCubicBezier) return Bezier(easing.bezier, t);
    if (!EaseCurveNamed(easing.curve) || easing.curve == QOREASE_LINEAR) return t;
    const int32_t index = easing.curve - QOREASE_QUAD_IN;
    const Curve in = kFamilies[index / 3];
    switch (index % 3) {
        case 0:
            return in(t);
        case 1:
            return kOne - in(kOne - t);
        default:
            return t < kHalf ? in(2 * t) / 2 : kOne - in(2 * (kOne - t)) / 2;
    }
}

int32_t EasedPart(const Easing& easing, int32_t delta, int32_t elapsed, int32_t duration) {
    const int64_t t = int64_t{elapsed} * kOne / duration;
    return static_cast<int32_t>(Ease(easing, t) * delta / kOne);
}

}  // namespace qor
