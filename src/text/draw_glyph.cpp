#include "film/film.h"
#include "film/invalidation.h"
#include "film/rect.h"
#include "film/region.h"
#include "platform/gdi.h"
#include "platform/wrap.h"
#include "render/pixel_buffer.h"
#include "text/glyph.h"
#include "text/markup.h"

namespace qor {
namespace {

// The drawn area d (image coordinates) is shown through the origin: there it
// joins the extent and the parent's dirty region.
void RecordDrawn(Film& film, const Rect& d) {
    if (film.parent == nullptr) return;
    Rect shown = d;
    ShiftRect(shown, wrap::Sub(0, film.image.originX), wrap::Sub(0, film.image.originY));
    RectUnion(film.text.extent, shown);
    InvalidateLocalInParent(film, shown);
    MarkDirty(&film);
}

}  // namespace

void DrawGlyph(Film& film, int32_t code) {
    TextState& text = film.text;
    // Without a font no glyph can be had: spare the cell, which a large
    // height would make costly.
    if (text.font == platform::kNoHandle) return;
    PixelBuffer cell{};
    const int32_t side = RasterisedHeight(text.fontHeight);
    Allocate(cell, side, side, 1);

    platform::Handle dc = platform::CreateCompatibleDC();
    platform::Handle previous = platform::SelectObject(dc, text.font);
    Rect box{};
    int32_t rendered = RenderGlyph(text, dc, code, cell, box);
    platform::SelectObject(dc, previous);
    platform::DeleteDC(dc);

    if (rendered == 0) {
        Rect d = box;
        ShiftRect(d, text.penX, text.penY);
        // The copy replaces the alpha of the whole box, its empty pixels included.
        Blit(film.image.alpha, d.left, d.top, box.right - box.left, box.bottom - box.top, cell, box.left,
             box.top);
        FillRect(film.image.pixels, d, text.color);  // clamps d to the picture
        RecordDrawn(film, d);
    }
    Release(cell);
}

void DrawPicture(Film& film, const Film& picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TextState& text = film.text;
    int32_t width = wrap::Sub(right, left);
    int32_t height = wrap::Sub(bottom, top);
    Blit(film.image.pixels, text.penX, text.penY, width, height, picture.image.pixels, left, top);
    Blit(film.image.alpha, text.penX, text.penY, width, height, picture.image.alpha, left, top);
    RecordDrawn(film, Rect{text.penX, text.penY, wrap::Add(text.penX, width), wrap::Add(text.penY, height)});
}

}  // namespace qor
