#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_SIZES_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/font_faces.h"
#include "platform/font_scales.h"
#include "platform/gdi.h"
#include "platform/shift_jis.h"

namespace qor::platform {
namespace {

constexpr int32_t kDefaultCellHeight = 16;

// Coverage of one glyph as handed out: levels 0..16, rows padded to 4 bytes.
struct GlyphImage {
    uint32_t code = 0;
    int32_t radius = 0;         // 0: the glyph itself; else the border grown by it
    bool fallback = false;      // rendered with the fallback on
    uint8_t* levels = nullptr;  // malloc
    uint32_t size = 0;
    GlyphMetrics metrics{};
};

// Another face's scale at this font's request, for the glyphs it lends.
struct FallbackScale {
    FT_Face face;
    FT_Size size;
};

struct Font {
    FT_Face face;  // shared with other fonts, owned by the face table
    FT_Size size;  // this font's scale on the face, shared (font_scales.h)
    FT_Size_RequestRec request;
    TextMetrics text;
    // The glyph rendered for the last size query: the data query that follows
    // it, as the engine always makes one, takes it instead of rendering again.
    GlyphImage pending;
    bool hasPending = false;
    std::vector<FallbackScale> fallbacks;  // made on first use, a handful at most
};

std::atomic<bool> glyphFallback{false};

void DropPending(Font& font) {
    std::free(font.pending.levels);
    font.pending = GlyphImage{};
    font.hasPending = false;
}

void DestroyFont(void* object) {
    Font* font = static_cast<Font*>(object);
    {
        std::lock_guard guard(FontLock());
        ReleaseScale(font->size);
        for (const FallbackScale& fallback : font->fallbacks) ReleaseScale(fallback.size);
        DropPending(*font);
    }
    delete font;
}

int32_t CeilPixels(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

// Maps 0..maxLevel to 0..16, rounding.
uint8_t ToLevel(unsigned v, unsigned maxLevel) {
    return static_cast<uint8_t>((v * 16 + maxLevel / 2) / maxLevel);
}

// The scale of another face at the font's request, kept by the font.
FT_Size FallbackScaleOf(Font& font, FT_Face face) {
    for (const FallbackScale& fallback : font.fallbacks) {
        if (fallback.face == face) return fallback.size;
    }
    font.fallbacks.reserve(font.fallbacks.size() + 1);  // may throw, before the scale is taken
    FT_Size size = AcquireScale(face, font.request);
    if (size == nullptr) return nullptr;
    font.fallbacks.push_back(FallbackScale{face, size});
    return size;
}

// Loads the glyph of Unicode `ch` into its face's slot, from the font's face
// or, with the fallback on, from the face that lends it. Null without one.
FT_Face LoadGlyph(Font& font, uint32_t ch, bool fallback) {
    FT_Face face = font.face;
    FT_Size size = font.size;
    FT_UInt index = FT_Get_Char_Index(face, ch);
    if (index == 0) {  // the face has no such character
        if (!fallback) return nullptr;
        face = LookUpFallbackFace(ch);
        size = face != nullptr ? FallbackScaleOf(font, face) : nullptr;
        if (size == nullptr) return nullptr;
        index = FT_Get_Char_Index(face, ch);
    }
    if (FT_Activate_Size(size) != 0) return nullptr;
    // Outlines first, as the font was asked for; embedded bitmaps only for
    // faces that have nothing else.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0 &&
        FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return nullptr;
    return face;
}

// Copies a rendered bitmap into `out` as levels. False when memory fails.
bool TakeLevels(FT_Library library, const FT_Bitmap& rendered, int32_t left, int32_t top, FT_Pos advance,
                GlyphImage& out) {
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    const FT_Bitmap* bitmap = &rendered;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(library, bitmap, &grey, 1) != 0) {
            FT_Bitmap_Done(library, &grey);
            return false;
        }
        bitmap = &grey;
    }
    out.metrics =
        GlyphMetrics{bitmap->width, bitmap->rows, {left, top}, static_cast<int16_t>(CeilPixels(advance)), 0};
    uint32_t stride = (bitmap->width + 3) & ~3u;
    uint64_t size = uint64_t{stride} * bitmap->rows;
    bool ok = true;
    if (size != 0) {
        out.levels = static_cast<uint8_t*>(std::calloc(size, 1));
        ok = out.levels != nullptr;
    }
    if (ok) {
        out.size = static_cast<uint32_t>(size);
        unsigned maxLevel = bitmap->num_grays > 1 ? bitmap->num_grays - 1 : 1;
        unsigned pitch = static_cast<unsigned>(bitmap->pitch < 0 ? -bitmap->pitch : bitmap->pitch);
        for (unsigned r = 0; r < bitmap->rows; ++r) {
            // A negative pitch stores the rows bottom-up.
            unsigned srcRow = bitmap->pitch < 0 ? bitmap->rows - 1 - r : r;
            const uint8_t* src = bitmap->buffer + size_t{srcRow} * pitch;
            uint8_t* dst = out.levels + size_t{r} * stride;
            for (unsigned c = 0; c < bitmap->width; ++c) dst[c] = ToLevel(src[c], maxLevel);
        }
    }
    FT_Bitmap_Done(library, &grey);
    return ok;
}

// The loaded outline's outside border at `radius` pixels, filled and rendered.
bool RenderBorder(FT_GlyphSlot slot, int32_t radius, GlyphImage& out) {
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(slot->library, &stroker) != 0) return false;
    FT_Stroker_Set(stroker, FT_Fixed{radius} * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph glyph = nullptr;
    bool ok = FT_Get_Glyph(slot, &glyph) == 0;
    ok = ok && FT_Glyph_StrokeBorder(&glyph, stroker, /*inside=*/0, /*destroy=*/1) == 0;
    ok = ok && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, /*destroy=*/1) == 0;
    if (ok) {
        const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
        ok = TakeLevels(slot->library, bitmap->bitmap, bitmap->left, bitmap->top, slot->advance.x, out);
    }
    if (glyph != nullptr) FT_Done_Glyph(glyph);
    FT_Stroker_Done(stroker);
    return ok;
}

// Renders `code`, grown by `radius` when it is not 0, into `out` with
// FontLock held. False when there is no glyph.
bool Render(Font& font, uint32_t code, int32_t radius, GlyphImage& out) {
    uint32_t ch = ShiftJisToUnicode(code);
    if (ch == 0) return false;
    out.code = code;
    out.radius = radius;
    out.fallback = GlyphFallback();
    FT_Face face = LoadGlyph(font, ch, out.fallback);
    if (face == nullptr) return false;
    FT_GlyphSlot slot = face->glyph;
    if (radius != 0) return RenderBorder(slot, radius, out);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    return TakeLevels(slot->library, slot->bitmap, slot->bitmap_left, slot->bitmap_top, slot->advance.x, out);
}

// The cell's ascent and descent. A cell height is met exactly: the ascent is
// rounded and the descent takes the rest, as a cell-height request promises.
TextMetrics Measure(FT_Face face, const FT_Size_Metrics& m, int64_t cellHeight) {
    TextMetrics t{};
    if (FT_IS_SCALABLE(face)) {
        t.tmAscent = static_cast<int32_t>((FT_MulFix(face->ascender, m.y_scale) + 32) >> 6);
        t.tmDescent = static_cast<int32_t>((FT_MulFix(-face->descender, m.y_scale) + 32) >> 6);
    } else {
        t.tmAscent = CeilPixels(m.ascender);
        t.tmDescent = CeilPixels(-m.descender);
    }
    if (cellHeight > 0) t.tmDescent = static_cast<int32_t>(cellHeight) - t.tmAscent;
    t.tmHeight = t.tmAscent + t.tmDescent;
    return t;
}

bool IsIdentity(const Mat2* m) { return m != nullptr && std::memcmp(m, &kIdentityMatrix, sizeof(Mat2)) == 0; }

}  // namespace

Handle CreateFontA(int32_t height, int32_t /*width*/, int32_t /*escapement*/, int32_t /*orientation*/,
                   int32_t weight, uint32_t italic, uint32_t /*underline*/, uint32_t /*strikeOut*/,
                   uint32_t /*charSet*/, uint32_t /*outPrecision*/, uint32_t /*clipPrecision*/,
                   uint32_t /*quality*/, uint32_t /*pitchAndFamily*/, const char* faceName) {
    int64_t magnitude = height < 0 ? -int64_t{height} : height;
    if (magnitude > kMaxFontHeight) return kNoHandle;
    Font* font = new (std::nothrow) Font{};
    if (font == nullptr) return kNoHandle;
    try {
        std::lock_guard guard(FontLock());
        font->face = LookUpFace(faceName, weight, italic != 0);
        FT_Size_RequestRec request{};
        request.type = height < 0 ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_CELL;
        request.height = (height == 0 ? kDefaultCellHeight : magnitude) * 64;
        font->request = request;
        font->size = font->face ? AcquireScale(font->face, request) : nullptr;
        if (font->size == nullptr) {
            delete font;
            return kNoHandle;
        }
        font->text = Measure(font->face, font->size->metrics, height < 0 ? 0 : request.height / 64);
    } catch (...) {  // the face tables could not grow
        delete font;
        return kNoHandle;
    }
    return RegisterFont(font, DestroyFont);  // outside the lock: a refusal destroys the font
}

bool GetTextMetricsA(Handle dc, TextMetrics* out) {
    Font* font = static_cast<Font*>(SelectedFont(dc));
    if (font == nullptr || out == nullptr) return false;
    *out = font->text;
    return true;
}

namespace {

// Both glyph services: the size query renders and keeps the glyph, the data
// query hands it over.
uint32_t QueryGlyph(Handle dc, uint32_t code, int32_t radius, GlyphMetrics* metrics, uint32_t bufferSize,
                    void* buffer) {
    Font* font = static_cast<Font*>(SelectedFont(dc));
    if (font == nullptr || metrics == nullptr) return GDI_ERROR;
    std::lock_guard guard(FontLock());
    bool query = buffer == nullptr || bufferSize == 0;
    if (!font->hasPending || font->pending.code != code || font->pending.radius != radius ||
        font->pending.fallback != GlyphFallback()) {
        DropPending(*font);
        bool rendered = false;
        try {
            rendered = Render(*font, code, radius, font->pending);
        } catch (...) {  // the fallback scales could not grow
        }
        if (!rendered) {
            DropPending(*font);
            return GDI_ERROR;
        }
        font->hasPending = true;
    }
    GlyphImage& glyph = font->pending;
    *metrics = glyph.metrics;
    uint32_t size = glyph.size;
    if (query) return size;
    if (bufferSize < size) return GDI_ERROR;
    if (size != 0) std::memcpy(buffer, glyph.levels, size);
    DropPending(*font);
    return size;
}

}  // namespace

uint32_t GetGlyphOutlineA(Handle dc, uint32_t code, uint32_t format, GlyphMetrics* metrics,
                          uint32_t bufferSize, void* buffer, const Mat2* matrix) {
    if (format != GGO_GRAY4_BITMAP || !IsIdentity(matrix)) return GDI_ERROR;
    return QueryGlyph(dc, code, 0, metrics, bufferSize, buffer);
}

uint32_t GetGlyphBorder(Handle dc, uint32_t code, int32_t radius, GlyphMetrics* metrics, uint32_t bufferSize,
                        void* buffer) {
    if (radius < kMinBorderRadius || radius > kMaxBorderRadius) return GDI_ERROR;
    return QueryGlyph(dc, code, radius, metrics, bufferSize, buffer);
}

void SetGlyphFallback(bool on) { glyphFallback.store(on, std::memory_order_relaxed); }

bool GlyphFallback() { return glyphFallback.load(std::memory_order_relaxed); }

}  // namespace qor::platform
