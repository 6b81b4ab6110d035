// The transform's integer trigonometry and matrices, against the floating
// point they stand in for.
#include "film/film_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "qor/ext.h"

namespace qor {
namespace {

// Checks the integer sine and cosine against double precision, and the transform's two matrices
// against each other. Angles are in hundredths of a degree and results in Q16, where 65536 is 1.0.
// UpdateTransform derives the matrices and the flags from the scale, rotation and flip fields, so
// it must run after those change.
TEST(FilmTransform, SineAndCosineAreWithinOneStepOfTheTrueValues) {
    // The range passes a full turn of 36000 on both sides of zero, so reduction of the angle is
    // covered too.
    for (int32_t angle = -40000; angle <= 40000; angle += 7) {
        const SinCos sc = SinCosCentidegrees(angle);
        const double radians = angle * 3.14159265358979323846 / 18000.0;
        EXPECT_LE(std::abs(sc.sin - std::lround(std::sin(radians) * 65536)), 1) << angle;
        EXPECT_LE(std::abs(sc.cos - std::lround(std::cos(radians) * 65536)), 1) << angle;
    }
}

TEST(FilmTransform, QuarterTurnsAreExactAndAnyAngleReduces) {
    const struct {
        int32_t angle, sin, cos;
    } cases[] = {{0, 0, 65536},      {9000, 65536, 0},  {18000, 0, -65536}, {27000, -65536, 0},
                 {-9000, -65536, 0}, {36000, 0, 65536}, {-720000, 0, 65536}};
    for (const auto& c : cases) {
        const SinCos sc = SinCosCentidegrees(c.angle);
        EXPECT_EQ(sc.sin, c.sin) << c.angle;
        EXPECT_EQ(sc.cos, c.cos) << c.angle;
    }
    // INT32_MIN is 24352 modulo a full turn.
    EXPECT_EQ(SinCosCentidegrees(INT32_MIN).sin, SinCosCentidegrees(24352).sin);
    EXPECT_EQ(SinCosCentidegrees(INT32_MIN).cos, SinCosCentidegrees(24352).cos);
}

// Forward and inverse compose to the identity within the rounding of Q16.
TEST(FilmTransform, InverseUndoesForward) {
    FilmTransform t;
    InitTransform(t);
    EXPECT_FALSE(t.active);
    const struct {
        int32_t sx, sy, rotation, flip;
    } cases[] = {{65536, 65536, 3000, 0},
                 {131072, 40000, -12345, QORFLIP_HORIZONTAL},
                 {-70000, 300000, 9000, QORFLIP_VERTICAL},
                 {20000, 20000, 0, 3}};
    for (const auto& c : cases) {
        // The same record serves all the cases, so each one sets all four inputs before the
        // update.
        t.scaleX = c.sx;
        t.scaleY = c.sy;
        t.rotation = c.rotation;
        t.flip = c.flip;
        UpdateTransform(t);
        EXPECT_TRUE(t.active);
        const TransformMatrix& f = t.forward;
        const TransformMatrix& i = t.inverse;
        // A product of two Q16 values has 32 fraction bits, and the shift brings it back to Q16:
        // 65536 * 65536 >> 16 is 65536.
        const int64_t p00 = (f.m00 * i.m00 + f.m01 * i.m10) >> 16,
                      p01 = (f.m00 * i.m01 + f.m01 * i.m11) >> 16;
        const int64_t p10 = (f.m10 * i.m00 + f.m11 * i.m10) >> 16,
                      p11 = (f.m10 * i.m01 + f.m11 * i.m11) >> 16;
        // A tolerance of 8 in Q16 is about 0.00012.
        EXPECT_NEAR(p00, 65536, 8);
        EXPECT_NEAR(p11, 65536, 8);
        EXPECT_NEAR(p01, 0, 8);
        EXPECT_NEAR(p10, 0, 8);
    }
    // One step below the threshold on a single axis is enough to make the Film invisible.
    t.scaleX = kScaleVisible - 1;
    UpdateTransform(t);
    EXPECT_FALSE(t.visible);
}

}  // namespace
}  // namespace qor
