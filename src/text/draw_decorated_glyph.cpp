// Characters with an outline or a drop shadow. The shadow, the outline and
// the glyph are stacked per pixel and put into the planes like plain text:
// coverage into alpha, colour into pixels, so that opacity, alpha and the
// effects treat them as any text. Unlike a plain glyph, whose box replaces
// what lies under it, a decorated one is laid over the planes: its outline
// reaches into the neighbours' boxes and must not cut them. What was drawn
// before lies above the new outline and shadow and below the new glyph, so
// that no outline covers a glyph.
#include <algorithm>

#include "film/film.h"
#include "film/invalidation.h"
#include "film/rect.h"
#include "render/pixel_buffer.h"
#include "text/font_dc.h"
#include "text/glyph.h"
#include "text/glyph_layers.h"
#include "text/markup.h"
#include "text/text_decoration.h"

namespace qor {
namespace {

// Coverage of a filled entry at cell position (x, y), 0 outside its box.
uint32_t CoverageAt(const GlyphEntry* entry, int64_t x, int64_t y) {
    if (entry == nullptr || x < entry->left || x >= entry->right || y < entry->top || y >= entry->bottom)
        return 0;
    const int64_t stride = (int64_t{entry->right} - entry->left + 3) & ~int64_t{3};
    return LevelToAlpha(entry->levels[(y - entry->top) * stride + (x - entry->left)]);
}

Rect BoxOf(const GlyphEntry& entry) { return Rect{entry.left, entry.top, entry.right, entry.bottom}; }

uint32_t PixelColor(const uint8_t* bgr) { return bgr[2] | uint32_t{bgr[1]} << 8 | uint32_t{bgr[0]} << 16; }

void PutColor(uint8_t* bgr, uint32_t color) {
    bgr[0] = static_cast<uint8_t>(color >> 16);
    bgr[1] = static_cast<uint8_t>(color >> 8);
    bgr[2] = static_cast<uint8_t>(color);
}

// Lays the glyph, its grown shape (border, may be null) and the shadow of
// the shape over the planes in the cell rectangle `box`, with the cell at
// (penX, penY).
void Lay(Film& film, const TextState& text, int32_t penX, int32_t penY, const GlyphEntry& glyph,
         const GlyphEntry* border, Rect box) {
    const TextDecoration& d = *text.decoration;
    const GlyphEntry* shape = border != nullptr ? border : &glyph;
    const bool shadow = d.shadowX != 0 || d.shadowY != 0;
    PixelBuffer& alpha = film.image.alpha;
    PixelBuffer& pixels = film.image.pixels;
    if (alpha.bits == nullptr || pixels.bits == nullptr || alpha.bytesPerPixel != 1 ||
        pixels.bytesPerPixel != 3)
        return;

    Rect drawn = box;
    ShiftRect(drawn, penX, penY);
    const Rect planes{0, 0, std::min(UsableWidth(alpha), UsableWidth(pixels)),
                      std::min(UsableHeight(alpha), UsableHeight(pixels))};
    if (RectIntersect(drawn, planes) != 0) return;
    for (int32_t y = drawn.top; y < drawn.bottom; ++y) {
        const int64_t cy = int64_t{y} - penY;
        uint8_t* a = PixelAddress(alpha, y, 0);
        uint8_t* p = PixelAddress(pixels, y, 0);
        for (int32_t x = drawn.left; x < drawn.right; ++x) {
            const int64_t cx = int64_t{x} - penX;
            const uint32_t g = CoverageAt(&glyph, cx, cy);
            const uint32_t o = CoverageAt(border, cx, cy);
            const uint32_t s = shadow ? CoverageAt(shape, cx - d.shadowX, cy - d.shadowY) : 0;
            if ((g | o | s) == 0) continue;
            uint8_t* bgr = p + int64_t{x} * 3;
            uint32_t color = text.color;
            uint32_t coverage = 255;
            if (g != 255) {
                const GlyphLayer layers[4] = {
                    {g, text.color}, {a[x], PixelColor(bgr)}, {o, d.outlineColor}, {s, d.shadowColor}};
                coverage = StackGlyphLayers(layers, &color);
            }
            a[x] = static_cast<uint8_t>(coverage);
            PutColor(bgr, color);
        }
    }
    RecordDrawn(film, drawn);
}

}  // namespace

void DrawDecoratedGlyph(Film& film, TextState& text, int32_t x, int32_t y, int32_t code) {
    const TextDecoration& d = *text.decoration;
    FontDc font(text.font);
    GlyphEntry plainTemporary{};
    GlyphEntry borderTemporary{};
    if (const GlyphEntry* glyph = FindGlyph(text, font.dc(), code, 0, plainTemporary)) {
        // A face without outlines gives no border: the glyph then casts the shadow.
        const GlyphEntry* border =
            d.outlineWidth != 0 ? FindGlyph(text, font.dc(), code, d.outlineWidth, borderTemporary) : nullptr;
        Rect box = BoxOf(*glyph);
        if (border != nullptr) RectUnion(box, BoxOf(*border));
        if (d.shadowX != 0 || d.shadowY != 0) {
            Rect cast = BoxOf(border != nullptr ? *border : *glyph);
            ShiftRect(cast, d.shadowX, d.shadowY);
            RectUnion(box, cast);
        }
        Lay(film, text, x, y, *glyph, border, box);
    }
    ReleaseGlyph(plainTemporary);
    ReleaseGlyph(borderTemporary);
}

}  // namespace qor
