// GIF frames in 256 colours: exact when the frame has no more, close otherwise.
#include "gif_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Paints a 64 x 64 picture with a case's pixel function, reduces it to 256 colours and looks each
// index up in the palette again. The colour found must lie within the case's tolerance of the
// pixel painted, so the test does not depend on the order of the palette.
struct PaletteCase {
    const char* name;
    std::function<void(int x, int y, uint8_t* bgr)> pixel;
    int tolerance;  // per channel
};

// Makes the test framework print the case's name instead of its raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class GifPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(GifPalette, EveryPixelGetsAColourCloseToItsOwn) {
    const PaletteCase& c = GetParam();
    // Both strides exceed their rows, 197 bytes for 192 and 67 for 64, so a reducer that took rows
    // as packed would read or write the wrong pixels.
    constexpr int kSide = 64, kStride = kSide * 3 + 5, kIndexStride = kSide + 3;
    std::vector<uint8_t> bits(kStride * kSide), indices(kIndexStride * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) c.pixel(x, y, &bits[y * kStride + x * 3]);
    uint32_t palette[256];
    qorplay::ReduceToPalette(bits.data(), kSide, kSide, kStride, indices.data(), kIndexStride, palette);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint8_t* p = &bits[y * kStride + x * 3];
            const uint32_t colour = palette[indices[y * kIndexStride + x]];
            ASSERT_EQ(colour >> 24, 0xFFu);
            const int r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
            // The picture holds blue first while the palette word has red in bits 16 to 23, hence
            // the crossed indices. The three differences are added up: 4 + 4 + 4 just passes a
            // tolerance of 12.
            ASSERT_LE(std::abs(r - p[2]) + std::abs(g - p[1]) + std::abs(b - p[0]), c.tolerance)
                << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, GifPalette,
                         ::testing::Values(
                             // 256 colours, each on a 4 x 4 block: all kept.
                             PaletteCase{"exactly256",
                                         [](int x, int y, uint8_t* p) {
                                             // x / 4 runs from 0 to 15, giving 16 blues up to 240;
                                             // with 16 greens that makes 256 colours.
                                             p[0] = static_cast<uint8_t>(x / 4 * 16);
                                             p[1] = static_cast<uint8_t>(y / 4 * 16);
                                             p[2] = 7;
                                         },
                                         0},
                             // 4096 colours: a two-dimensional ramp, cut into boxes.
                             PaletteCase{"ramp4096",
                                         [](int x, int y, uint8_t* p) {
                                             p[0] = 40;
                                             // Steps of 4 over 64 rows end at 252, so the byte
                                             // never wraps.
                                             p[1] = static_cast<uint8_t>(y * 4);
                                             p[2] = static_cast<uint8_t>(x * 4);
                                         },
                                         12}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
