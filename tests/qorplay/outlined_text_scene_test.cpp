// The outlined-text example (examples/showcase/outlined_text.qor), played
// headless: the edge parts every glyph from the checkerboard, the shadow
// lies beneath, and the character the face lacks is drawn from another one.
#include <gtest/gtest.h>

#include "scene_runner.h"

namespace qorplaytest {
namespace {

const auto kScene =
    std::filesystem::path(__FILE__).parent_path() / "../../examples/showcase/outlined_text.qor";

const Rgb kWhite{255, 255, 255}, kEdge{0x10, 0x10, 0x18}, kShadow{0x60, 0x70, 0xa0};
const Rgb kLight{0xf0, 0xf0, 0xe8}, kDark{0x30, 0x38, 0x48};

// The caption's band on the display and its 48-pixel cells.
constexpr int kLeft = 24, kTop = 40, kBottom = 100, kCell = 48;

TEST(OutlinedTextScene, TheEdgePartsGlyphsFromThePictureAndTheSumIsDrawn) {
    const auto dir = TestDir();
    const Played p = Play(kScene.string(), {"--out", dir.string(), "--every", "1000"});
    ASSERT_EQ(p.status, 0) << p.err;
    const qorplay::Image shot = Load(dir / "outlined_text.png");

    int white = 0, shadow = 0;
    for (int y = kTop; y < kBottom; ++y) {
        for (int x = kLeft; x < kLeft + 9 * kCell; ++x) {
            shadow += At(shot, x, y) == kShadow;
            if (At(shot, x, y) != kWhite) continue;
            ++white;
            // Three pixels of edge: no square of the board within two.
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const Rgb near = At(shot, x + dx, y + dy);
                    EXPECT_TRUE(near != kLight && near != kDark) << x + dx << "," << y + dy;
                }
            }
        }
    }
    EXPECT_GT(white, 500);
    EXPECT_GT(shadow, 100);

    // The ninth cell holds U+2211, which IPAGothic lacks.
    int edged = 0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft + 8 * kCell; x < kLeft + 9 * kCell; ++x) edged += At(shot, x, y) == kEdge;
    EXPECT_GT(edged, 50);
}

}  // namespace
}  // namespace qorplaytest
