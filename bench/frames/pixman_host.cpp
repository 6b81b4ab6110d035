/*
 * Draws the benchmark scene in memory with pixman, keeping screen, background, text mask and
 * sprites as separate images. The constructor paints the layers once and ends with a whole frame,
 * so the screen is complete before the first change. Each later Frame call updates the state its
 * change touches, gathers one damage rectangle and recomposes that area from background, sprites
 * and text, in that order.
 */
#include <pixman.h>

#include <algorithm>
#include <vector>

#include "frames/hosts.h"

namespace qorframes {

namespace {

struct Image {
    std::vector<uint32_t> memory;
    pixman_image_t* image = nullptr;

    Image(pixman_format_code_t format, int32_t w, int32_t h) {
        // Rounds the row up to whole 32-bit words, as pixman wants: an a8 row of 5 pixels takes (5
        // + 3) / 4 * 4 = 8 bytes.
        const int32_t stride = (w * PIXMAN_FORMAT_BPP(format) / 8 + 3) / 4 * 4;
        memory.assign(static_cast<size_t>(stride / 4) * h, 0);
        image = pixman_image_create_bits(format, w, h, memory.data(), stride);
    }
    // The destructor body runs before the members are destroyed, so the pixman image is released
    // while its pixel memory still exists.
    ~Image() { pixman_image_unref(image); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    uint32_t* Row(int32_t y) {
        return memory.data() + static_cast<size_t>(y) * pixman_image_get_stride(image) / 4;
    }
};

// Pixman's OVER expects colours already multiplied by alpha. Adding 127 rounds to nearest: colour
// 200 at alpha 128 gives 25727 / 255 = 100.
uint32_t Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    auto pre = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
    return uint32_t{a} << 24 | pre(r) << 16 | pre(g) << 8 | pre(b);
}

// A half-open rectangle that grows to the bounding box of what is added; x1 and y1 lie just
// outside it.
struct Damage {
    int32_t x0, y0, x1, y1;
    void Add(int32_t x, int32_t y, int32_t w, int32_t h) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + w), y1 = std::max(y1, y + h);
    }
};

}  // namespace

struct PixmanHost::Images {
    Image screen, background, text;
    std::vector<std::unique_ptr<Image>> sprites;
    // Top-left corner of each sprite as last drawn, under the same index as in sprites.
    std::vector<Point> at;
    pixman_image_t* ink;

    explicit Images(const SceneShape& s)
        : screen(PIXMAN_x8r8g8b8, s.width, s.height),
          background(PIXMAN_x8r8g8b8, s.width, s.height),
          text(PIXMAN_a8, TextBox(s).w, TextBox(s).h) {
        const pixman_color_t white{0xffff, 0xffff, 0xffff, 0xffff};
        ink = pixman_image_create_solid_fill(&white);
    }
    ~Images() { pixman_image_unref(ink); }
};

PixmanHost::PixmanHost(const SceneShape& shape) : shape_(shape), images_(std::make_unique<Images>(shape)) {
    Images& im = *images_;
    for (int32_t y = 0; y < shape.height; ++y) {
        uint32_t* row = im.background.Row(y);
        for (int32_t x = 0; x < shape.width; ++x)
            row[x] =
                Argb(255, BackgroundColour(x, y, 2), BackgroundColour(x, y, 1), BackgroundColour(x, y, 0));
    }
    for (int32_t i = 0; i < shape.sprites; ++i) {
        auto sprite = std::make_unique<Image>(PIXMAN_a8r8g8b8, shape.side, shape.side);
        for (int32_t y = 0; y < shape.side; ++y) {
            uint32_t* row = sprite->Row(y);
            for (int32_t x = 0; x < shape.side; ++x)
                row[x] = Argb(SpriteAlpha(shape, x, y), SpriteColour(i, x, y, 2), SpriteColour(i, x, y, 1),
                              SpriteColour(i, x, y, 0));
        }
        im.sprites.push_back(std::move(sprite));
        im.at.push_back(SpriteAt(shape, i, 0));
    }
    // Needs the positions pushed above, because the whole frame assigns to them by index.
    Frame(Change::kWhole);
}

// Defined here, where Images is a complete type that unique_ptr can delete.
PixmanHost::~PixmanHost() = default;

// Redraws the damaged rectangle from every layer, clipped to it.
void PixmanHost::Frame(Change change) {
    Images& im = *images_;
    ++frame_;
    const Box box = TextBox(shape_);
    // Starts inside out, so that the first Add replaces all four edges through min and max.
    Damage d{shape_.width, shape_.height, 0, 0};
    switch (change) {
        case Change::kWhole:
        case Change::kAllMove:
            for (int32_t i = 0; i < shape_.sprites; ++i) im.at[i] = SpriteAt(shape_, i, frame_);
            d = {0, 0, shape_.width, shape_.height};
            break;
        case Change::kOneSprite: {
            // The old place is added before the move and the new one after it, so the strip the
            // sprite leaves is repainted too. Needs at least one sprite.
            d.Add(im.at[0].x, im.at[0].y, shape_.side, shape_.side);
            const Point p = SpriteAt(shape_, 0, 0);
            im.at[0] = {p.x + (frame_ % 2 ? 4 : 0), p.y};
            d.Add(im.at[0].x, im.at[0].y, shape_.side, shape_.side);
            break;
        }
        case Change::kGlyph: {
            // Counts 1 to 160 and then returns to 1, which empties the mask and damages the whole
            // box.
            typed_ = typed_ % (kColumns * kLines) + 1;
            uint8_t* mask = reinterpret_cast<uint8_t*>(im.text.memory.data());
            const int32_t stride = pixman_image_get_stride(im.text.image);
            if (typed_ == 1) {
                std::fill(im.text.memory.begin(), im.text.memory.end(), 0);
                d.Add(box.x, box.y, box.w, box.h);
            }
            // The glyph: a few strokes of coverage in its cell.
            const Box cell = CellOf(typed_ - 1);
            for (int32_t y = 2; y < cell.h - 2; ++y)
                for (int32_t x = 2; x < cell.w - 2; ++x)
                    if ((x + typed_) % 6 < 2 || (y + typed_) % 7 < 2)
                        mask[static_cast<size_t>(cell.y + y) * stride + cell.x + x] =
                            static_cast<uint8_t>(160 + x);
            d.Add(box.x + cell.x, box.y + cell.y, cell.w, cell.h);
            break;
        }
    }
    // Layers may reach past the frame, and the composite calls below rely on a rectangle inside
    // the screen.
    d = {std::max(d.x0, 0), std::max(d.y0, 0), std::min(d.x1, shape_.width), std::min(d.y1, shape_.height)};
    const int32_t w = d.x1 - d.x0, h = d.y1 - d.y0;
    if (w <= 0 || h <= 0) return;
    // SRC overwrites the old pixels, so no separate clearing is needed before the sprites blend
    // over them.
    pixman_image_composite32(PIXMAN_OP_SRC, im.background.image, nullptr, im.screen.image, d.x0, d.y0, 0, 0,
                             d.x0, d.y0, w, h);
    for (size_t i = 0; i < im.sprites.size(); ++i) {
        const Point p = im.at[i];
        // Cuts the sprite to the damage. With a sprite at x = 100 and damage from 110, reading
        // starts at its column 10.
        const int32_t x0 = std::max(d.x0, p.x), y0 = std::max(d.y0, p.y);
        const int32_t x1 = std::min(d.x1, p.x + shape_.side), y1 = std::min(d.y1, p.y + shape_.side);
        if (x1 <= x0 || y1 <= y0) continue;
        pixman_image_composite32(PIXMAN_OP_OVER, im.sprites[i]->image, nullptr, im.screen.image, x0 - p.x,
                                 y0 - p.y, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }
    // The text comes last, on top of the sprites: white ink passes through the mask, whose offset
    // is relative to the box.
    const int32_t tx0 = std::max(d.x0, box.x), ty0 = std::max(d.y0, box.y);
    const int32_t tx1 = std::min(d.x1, box.x + box.w), ty1 = std::min(d.y1, box.y + box.h);
    if (tx1 > tx0 && ty1 > ty0)
        pixman_image_composite32(PIXMAN_OP_OVER, im.ink, im.text.image, im.screen.image, 0, 0, tx0 - box.x,
                                 ty0 - box.y, tx0, ty0, tx1 - tx0, ty1 - ty0);
}

}  // namespace qorframes
