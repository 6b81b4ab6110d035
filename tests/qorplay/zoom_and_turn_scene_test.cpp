// The transform showcase (examples/showcase/zoom_and_turn.qor), played
// headless: the flipped twin mirrors the other exactly, the walker turns
// round by flipping, the orb pops up past its size, the light adds onto the
// sky and the camera pushes in on the backdrop.
#include <gtest/gtest.h>

#include "scene_runner.h"

namespace qorplaytest {
namespace {

const auto kScene =
    std::filesystem::path(__FILE__).parent_path() / "../../examples/showcase/zoom_and_turn.qor";

constexpr Rgb kBody{0xe0, 0xc0, 0x40}, kBeak{0xe0, 0x60, 0x20};

// The first column of row y showing colour c, or -1.
int FirstOf(const qorplay::Image& image, int y, const Rgb& c) {
    for (int x = 0; x < image.width; ++x)
        if (At(image, x, y) == c) return x;
    return -1;
}

// Columns of row y where the blue orb shows.
int BlueWidth(const qorplay::Image& image, int y) {
    int n = 0;
    for (int x = 0; x < image.width; ++x) n += At(image, x, y).b > At(image, x, y).r + 40;
    return n;
}

TEST(ZoomAndTurnScene, MirrorsTurnsZoomsAndLights) {
    const auto dir = TestDir();
    const Played p = Play(kScene.string(), {"--out", dir.string(), "--every", "1000"});
    ASSERT_EQ(p.status, 0) << p.err;
    const qorplay::Image start = Load(dir / "zoom_and_turn_start.png");
    const qorplay::Image pop = Load(dir / "zoom_and_turn_pop.png");
    const qorplay::Image turned = Load(dir / "zoom_and_turn_turned.png");

    // The twins (48 x 40 at x 700 and 800, y 470): inside the opaque body
    // the right one is the left one mirrored, pixel for pixel, eye included.
    for (int y = 470 + 14; y < 470 + 30; ++y)
        for (int x = 10; x < 30; ++x)
            ASSERT_EQ(At(start, 700 + x, y), At(start, 800 + 47 - x, y)) << x << "," << y;

    // The walker faces right with its beak, then turns round.
    for (const auto* frame : {&start, &pop})
        EXPECT_GT(FirstOf(*frame, 418, kBeak), FirstOf(*frame, 418, kBody));
    EXPECT_LT(FirstOf(turned, 418, kBeak), FirstOf(turned, 418, kBody));
    EXPECT_GE(FirstOf(turned, 418, kBeak), 0);

    // The 112-pixel orb starts a speck and overshoots its size on the way up.
    EXPECT_LT(BlueWidth(start, 256), 8);
    EXPECT_GT(BlueWidth(pop, 256), 116);

    // The light adds onto the sky of its row.
    const Rgb sky = At(start, 20, 160), lit = At(start, 250, 160);
    EXPECT_GT(lit.r, sky.r);
    EXPECT_GT(lit.g, sky.g);
    EXPECT_GT(lit.b, sky.b);

    // Pushed in about a point above the floor, the floor's top edge moves down.
    const Rgb floorLight{0x5a, 0x6a, 0x4a}, floorDark{0x4a, 0x5a, 0x3c};
    const Rgb before = At(start, 10, 410), after = At(turned, 10, 410);
    EXPECT_TRUE(before == floorLight || before == floorDark) << "the floor at the start";
    EXPECT_FALSE(after == floorLight || after == floorDark) << "sky there once the camera is in";
}

}  // namespace
}  // namespace qorplaytest
