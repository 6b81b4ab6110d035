/*
 * Puts characters and pictures into a film's pixel and alpha planes and records the area touched.
 * A plain glyph is first rendered as coverage into a temporary cell; its box is then copied to the
 * alpha plane and filled with the style's colour in the pixel plane. Decorated text takes a
 * separate path.
 */
#include "film/film.h"
#include "film/invalidation.h"
#include "film/rect.h"
#include "film/region.h"
#include "platform/wrap.h"
#include "render/pixel_buffer.h"
#include "text/font_dc.h"
#include "text/glyph.h"
#include "text/markup.h"
#include "text/text_decoration.h"

namespace qor {

// Takes a rectangle in picture coordinates; subtracting the image origin gives the one recorded,
// so x 50 with origin 20 becomes 30. Without a parent nothing is recorded, not even the extent.
void RecordDrawn(Film& film, const Rect& d) {
    if (film.parent == nullptr) return;
    Rect shown = d;
    ShiftRect(shown, wrap::Sub(0, film.image.originX), wrap::Sub(0, film.image.originY));
    RectUnion(film.text.extent, shown);
    InvalidateLocalInParent(film, shown);
    MarkDirty(&film);
}

void DrawGlyph(Film& film, int32_t code) {
    DrawGlyphAt(film, film.text, film.text.penX, film.text.penY, code);
}

void DrawGlyphAt(Film& film, TextState& style, int32_t x, int32_t y, int32_t code) {
    // Without a font no glyph can be had: spare the cell, which a large
    // height would make costly.
    if (style.font == platform::kNoHandle) return;
    if (Decorated(style)) {
        DrawDecoratedGlyph(film, style, x, y, code);
        return;
    }
    PixelBuffer cell{};
    const int32_t side = RasterisedHeight(style.fontHeight);
    Allocate(cell, side, side, 1);

    Rect box{};
    int32_t rendered = -1;
    {
        // The inner block puts the previous font back and deletes the context before the planes
        // are written.
        FontDc font(style.font);
        rendered = RenderGlyph(style, font.dc(), code, cell, box);
    }

    if (rendered == 0) {
        Rect d = box;
        ShiftRect(d, x, y);
        // The copy replaces the alpha of the whole box, its empty pixels included.
        Blit(film.image.alpha, d.left, d.top, box.right - box.left, box.bottom - box.top, cell, box.left,
             box.top);
        FillRect(film.image.pixels, d, style.color);  // clamps d to the picture
        RecordDrawn(film, d);
    }
    Release(cell);
}

// The rectangle selects the part of the picture to copy; the pen gives the destination and is not
// moved.
void DrawPicture(Film& film, const Film& picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TextState& text = film.text;
    int32_t width = wrap::Sub(right, left);
    int32_t height = wrap::Sub(bottom, top);
    Blit(film.image.pixels, text.penX, text.penY, width, height, picture.image.pixels, left, top);
    Blit(film.image.alpha, text.penX, text.penY, width, height, picture.image.alpha, left, top);
    RecordDrawn(film, Rect{text.penX, text.penY, wrap::Add(text.penX, width), wrap::Add(text.penY, height)});
}

}  // namespace qor
