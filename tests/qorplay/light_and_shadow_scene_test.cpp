// The extensions' showcase scene (examples/showcase/light_and_shadow.qor),
// played headless: the lamp adds its colour, the shadow multiplies the
// floor, and the leaping ball overshoots its mark on its curve.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene_runner.h"

namespace qorplaytest {
namespace {

const auto kScene =
    std::filesystem::path(__FILE__).parent_path() / "../../examples/showcase/light_and_shadow.qor";

int Product(int s, int d) { return (2 * s * d + 255) / 510; }  // s * d / 255, rounded

TEST(LightAndShadowScene, LampAddsShadowMultipliesBallOvershoots) {
    const auto dir = TestDir();
    // Every frame would be written; the scene's own saves are what is read.
    const Played p = Play(kScene.string(), {"--out", dir.string(), "--every", "1000"});
    ASSERT_EQ(p.status, 0) << p.err;
    const qorplay::Image start = Load(dir / "light_and_shadow_start.png");
    const qorplay::Image leap = Load(dir / "light_and_shadow_leap.png");

    // The sky is a vertical gradient, so the far left of the lamp's middle
    // row shows the sky the lamp lies on; at full opacity its opaque middle
    // adds #a06020 to it, clamped.
    const Rgb sky = At(start, 20, 190), lit = At(start, 730, 190);
    EXPECT_EQ(lit,
              (Rgb{std::min(255, sky.r + 0xa0), std::min(255, sky.g + 0x60), std::min(255, sky.b + 0x20)}));

    // The shadow's opaque middle multiplies the floor by #686070.
    const Rgb floor = At(start, 900, 500), shaded = At(start, 128, 420);
    EXPECT_EQ(shaded, (Rgb{Product(0x68, floor.r), Product(0x60, floor.g), Product(0x70, floor.b)}));

    // Two thirds into its leap to x = 720 the 96-pixel ball is past it: the
    // back-out curve has carried it beyond 816 on the right.
    const Rgb ball = At(leap, 850, 348);
    EXPECT_GT(ball.b, ball.r + 60) << "the blue ball should be at x 850";
    EXPECT_EQ(At(leap, 555, 348).b, At(start, 555, 348).b) << "where a linear move would be, nothing";
}

}  // namespace
}  // namespace qorplaytest
