#pragma once
// The scenes of the end-to-end frames, the same for QOR and for the pixman
// host: an opaque background filling the frame, square soft-edged alpha
// sprites on a path, and (for typing) a text box. A frame makes one change
// and brings the host's picture up to date.
#include <cstdint>
#include <string>

namespace qorframes {

struct SceneShape {
    int32_t width, height;
    int32_t sprites;
    int32_t side;  // of a sprite
};

enum class Change {
    kWhole,      // every sprite moves and the background is redrawn: the whole frame
    kAllMove,    // every sprite moves
    kOneSprite,  // one sprite moves by 4 pixels
    kGlyph,      // one character is typed
};

// Where sprite i stands in frame f: a Lissajous-like walk inside the frame.
struct Point {
    int32_t x, y;
};
Point SpriteAt(const SceneShape& shape, int32_t i, int64_t frame);

// The text box: cells of kCell pixels, kColumns to a line, along the bottom.
constexpr int32_t kCell = 24;
constexpr int32_t kColumns = 40;
constexpr int32_t kLines = 4;
struct Box {
    int32_t x, y, w, h;
};
Box TextBox(const SceneShape& shape);
// The cell of the n-th character (0-based) in the box's coordinates.
Box CellOf(int32_t n);

uint8_t BackgroundColour(int32_t x, int32_t y, int32_t channel);
uint8_t SpriteColour(int32_t i, int32_t x, int32_t y, int32_t channel);
uint8_t SpriteAlpha(const SceneShape& shape, int32_t x, int32_t y);

// One page of full-width hiragana, kLines lines of kColumns characters.
std::string Page();

}  // namespace qorframes
