/*
 * Computes the scene from plain arithmetic on indices, coordinates and the frame number. Nothing
 * is stored between calls, so hosts that pass the same arguments get the same positions, colours,
 * alpha and text.
 */
#include "frames/scene.h"

#include <cmath>

namespace qorframes {

Point SpriteAt(const SceneShape& shape, int32_t i, int64_t frame) {
    const int32_t spanX = shape.width - shape.side, spanY = shape.height - shape.side;
    // Each sprite bounces with its own speed of 3 to 9 pixels a frame.
    auto bounce = [](int64_t t, int32_t span) {
        if (span <= 0) return int32_t{0};
        // A triangle wave with period 2 * span: with span 1216, t = 623 gives 623, while t = 1300
        // is on the way back and gives 1132. Expects t to be non-negative.
        const int64_t p = t % (2 * int64_t{span});
        return static_cast<int32_t>(p < span ? p : 2 * span - p);
    };
    const int64_t seedX = 7919LL * i, seedY = 104729LL * i;
    return {bounce(seedX + frame * (3 + i % 7), spanX), bounce(seedY + frame * (4 + i % 5), spanY)};
}

Box TextBox(const SceneShape& shape) {
    const int32_t w = kColumns * kCell, h = kLines * kCell;
    // Centred, one cell above the bottom edge: a 1280 x 720 frame gives x = 160, y = 600, 960 wide
    // and 96 high.
    return {(shape.width - w) / 2, shape.height - h - kCell, w, h};
}

Box CellOf(int32_t n) { return {(n % kColumns) * kCell, (n / kColumns % kLines) * kCell, kCell, kCell}; }

uint8_t BackgroundColour(int32_t x, int32_t y, int32_t c) {
    return static_cast<uint8_t>((x / 4 + y / 3) * (c + 1) + 60 * c);
}

uint8_t SpriteColour(int32_t i, int32_t x, int32_t y, int32_t c) {
    return static_cast<uint8_t>(x * (3 + c) + y * (5 - c) + 37 * i);
}

// A soft-edged disc filling the square: transparent corners, an opaque body
// and a 4-pixel rim.
uint8_t SpriteAlpha(const SceneShape& shape, int32_t x, int32_t y) {
    const double r = shape.side / 2.0;
    // Distance from the pixel's centre to the disc's edge; 2 pixels inside gives alpha 126.
    const double inside = r - std::hypot(x + 0.5 - r, y + 0.5 - r);
    return inside <= 0 ? 0 : inside >= 4 ? 255 : static_cast<uint8_t>(inside * 63);
}

std::string Page() {
    std::string text;
    for (int32_t line = 0; line < kLines; ++line) {
        for (int32_t column = 0; column < kColumns; ++column) {
            text += static_cast<char>(0x82);
            // Trail bytes run from 0x9F to 0xF1, the 83 hiragana of Shift-JIS, and then repeat.
            text += static_cast<char>(0x9F + (line * kColumns + column) % 83);
        }
        if (line + 1 < kLines) text += '\n';
    }
    return text;
}

}  // namespace qorframes
