// The easing curves against a model written here in floating point from the
// published formulas (libm is fine in a test): every curve lies within a few
// units of its fixed point of the model over the whole step, starts at 0
// and ends at 1 exactly, and the Bézier curve matches the named curves it
// imitates.
#include "action/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "qor/ext.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double BounceOutModel(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    auto arc = [&](double centre, double height) { return n * (t - centre / d) * (t - centre / d) + height; };
    if (t < 2 / d) return arc(1.5, 0.75);
    if (t < 2.5 / d) return arc(2.25, 0.9375);
    return arc(2.625, 0.984375);
}

double InModel(int family, double t) {
    switch (family) {
        case 0:
            return t * t;
        case 1:
            return t * t * t;
        case 2:
            return std::pow(t, 4);
        case 3:
            return std::pow(t, 5);
        case 4:
            return 1 - std::cos(t * kPi / 2);
        case 5:
            return t == 0 ? 0 : std::pow(2, 10 * t - 10);
        case 6:
            return 1 - std::sqrt(1 - t * t);
        case 7:
            return 2.70158 * t * t * t - 1.70158 * t * t;
        case 8:
            return t == 0 || t == 1 ? t
                                    : -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * 2 * kPi / 3);
        default:
            return 1 - BounceOutModel(1 - t);
    }
}

double Model(int curve, double t) {
    if (curve == QOREASE_LINEAR) return t;
    const int family = (curve - 1) / 3;
    switch ((curve - 1) % 3) {
        case 0:
            return InModel(family, t);
        case 1:
            return 1 - InModel(family, 1 - t);
        default:
            return t < 0.5 ? InModel(family, 2 * t) / 2 : 1 - InModel(family, 2 - 2 * t) / 2;
    }
}

double AsFraction(int64_t fixed) { return static_cast<double>(fixed) / static_cast<double>(qor::kEaseOne); }

TEST(Easing, EveryCurveFollowsItsFormula) {
    constexpr int kSamples = 4096;
    for (int curve = QOREASE_LINEAR; curve <= QOREASE_BOUNCE_IN_OUT; ++curve) {
        const qor::Easing easing{curve, {}};
        EXPECT_EQ(qor::Ease(easing, 0), 0) << "curve " << curve;
        EXPECT_EQ(qor::Ease(easing, qor::kEaseOne), qor::kEaseOne) << "curve " << curve;
        for (int i = 0; i <= kSamples; ++i) {
            const int64_t t = qor::kEaseOne * i / kSamples;
            const double want = Model(curve, AsFraction(t));
            ASSERT_NEAR(AsFraction(qor::Ease(easing, t)), want, 4.0 / qor::kEaseOne)
                << "curve " << curve << " at " << AsFraction(t);
        }
    }
}

TEST(Easing, OvershootingCurvesLeaveTheRange) {
    struct Case {
        int curve;
        double t, below, above;  // the value at t lies strictly between
    };
    const Case cases[] = {
        {QOREASE_BACK_IN, 0.3, -0.1, 0},     {QOREASE_BACK_OUT, 0.7, 1, 1.1},
        {QOREASE_ELASTIC_OUT, 0.1, 1, 1.4},  {QOREASE_ELASTIC_IN, 0.9, -0.4, 0},
        {QOREASE_BOUNCE_OUT, 0.5, 0.7, 0.8}, {QOREASE_BOUNCE_OUT, 0.999, 0.99, 1.0},
    };
    for (const Case& c : cases) {
        const double got = AsFraction(qor::Ease({c.curve, {}}, std::llround(c.t * qor::kEaseOne)));
        EXPECT_GT(got, c.below) << "curve " << c.curve << " at " << c.t;
        EXPECT_LT(got, c.above) << "curve " << c.curve << " at " << c.t;
    }
}

// CSS's cubic-bezier(x1, y1, x2, y2): the linear one is the diagonal, and
// the solution for x lands on y within the curve's fixed point; control
// values above 1 overshoot.
TEST(Easing, BezierSolvesForTime) {
    // The model: the parameter found by bisection in doubles.
    auto model = [](double x1, double y1, double x2, double y2, double x) {
        auto at = [](double a, double b, double s) {
            return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s;
        };
        double lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i) (at(x1, x2, (lo + hi) / 2) < x ? lo : hi) = (lo + hi) / 2;
        return at(y1, y2, hi);
    };
    const int32_t curves[][4] = {{0, 0, 1000, 1000},
                                 {250, 100, 250, 1000},
                                 {420, 0, 580, 1000},
                                 {680, -550, 265, 1550},
                                 {0, 10000, 1000, -10000}};
    for (const auto& p : curves) {
        const qor::Easing easing{qor::kEaseCubicBezier, {p[0], p[1], p[2], p[3]}};
        for (int i = 0; i <= 64; ++i) {
            const int64_t t = qor::kEaseOne * i / 64;
            const double want =
                model(p[0] / 1000.0, p[1] / 1000.0, p[2] / 1000.0, p[3] / 1000.0, AsFraction(t));
            ASSERT_NEAR(AsFraction(qor::Ease(easing, t)), want, 1e-5)
                << p[0] << " " << p[1] << " " << p[2] << " " << p[3] << " at " << AsFraction(t);
        }
    }
}

TEST(Easing, OperandRanges) {
    EXPECT_TRUE(qor::EaseCurveNamed(QOREASE_BOUNCE_IN_OUT));
    EXPECT_FALSE(qor::EaseCurveNamed(QOREASE_BOUNCE_IN_OUT + 1));
    EXPECT_FALSE(qor::EaseCurveNamed(-1));
    const int32_t good[4] = {0, -10000, 1000, 10000};
    const int32_t badX[4] = {1001, 0, 500, 0};
    const int32_t badY[4] = {0, 0, 500, 10001};
    EXPECT_TRUE(qor::BezierPointsValid(good));
    EXPECT_FALSE(qor::BezierPointsValid(badX));
    EXPECT_FALSE(qor::BezierPointsValid(badY));
}

// The share of a change: truncated toward zero both ways, and the extremes
// of delta and overshoot wrap instead of overflowing.
TEST(Easing, EasedPartTruncatesTowardZero) {
    const qor::Easing quad{QOREASE_QUAD_IN, {}};
    EXPECT_EQ(qor::EasedPart(quad, 100, 50, 100), 25);
    EXPECT_EQ(qor::EasedPart(quad, -100, 50, 100), -25);
    EXPECT_EQ(qor::EasedPart(quad, 10, 30, 100), 0);   // 0.9 truncated
    EXPECT_EQ(qor::EasedPart(quad, -10, 30, 100), 0);  // -0.9 truncated
    const qor::Easing back{QOREASE_BACK_OUT, {}};
    EXPECT_GT(qor::EasedPart(back, 1000, 70, 100), 1000);
    const qor::Easing steep{qor::kEaseCubicBezier, {0, 10000, 0, 10000}};
    const int32_t wrapped = qor::EasedPart(steep, INT32_MIN, 1, 2);  // far beyond int32: low 32 bits
    const int64_t full = qor::Ease(steep, qor::kEaseOne / 2) * int64_t{INT32_MIN} / qor::kEaseOne;
    EXPECT_EQ(wrapped, static_cast<int32_t>(full));
}

}  // namespace
