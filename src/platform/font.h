#pragma once
// Fonts, text metrics and glyph coverage, as the engine expects them of the
// operating system. FreeType renders; fontconfig finds the face for a name.
// A font lives in the graphics registry (gdi.h) like a bitmap: select it into
// a memory device context to measure and rasterise with it, delete it with
// DeleteObject. Every function is thread-safe.
#include <cstdint>

#include "platform/handle.h"

namespace qor::platform {

constexpr uint32_t SHIFTJIS_CHARSET = 128;
constexpr uint32_t GGO_GRAY4_BITMAP = 5;
constexpr uint32_t GDI_ERROR = 0xFFFFFFFFu;

// Cell heights beyond this are refused: one glyph of that size already
// takes 16 MB of coverage.
constexpr int32_t kMaxFontHeight = 4096;

// A font for a Shift-JIS face name. `height` > 0 is the cell height in
// pixels (ascent plus descent), < 0 the em height, 0 a default cell of 16.
// The face: the named family when installed with Japanese coverage, else
// IPAGothic, else any Japanese face, else whatever is installed (which then
// has no glyphs for Japanese text). `weight` (400 normal, 0 any) and `italic`
// guide the match; every font serves Shift-JIS, so the character set is not
// consulted, and width, escapement, orientation, underline, strike-out,
// precisions, quality and pitch do not change the glyphs. kNoHandle when no
// face can be opened or the height is beyond kMaxFontHeight; a null font
// only makes measuring and rasterising fail.
Handle CreateFontA(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                   uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t charSet,
                   uint32_t outPrecision, uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily,
                   const char* faceName);

struct TextMetrics {
    int32_t tmHeight;   // tmAscent + tmDescent
    int32_t tmAscent;   // pixels from the top of the cell to the baseline
    int32_t tmDescent;  // pixels from the baseline to the bottom of the cell
};

// The metrics of the font selected into `dc`; false without one.
bool GetTextMetricsA(Handle dc, TextMetrics* out);

struct Point {
    int32_t x;
    int32_t y;
};

struct GlyphMetrics {
    uint32_t gmBlackBoxX;   // width of the glyph's pixels
    uint32_t gmBlackBoxY;   // height of the glyph's pixels
    Point gmptGlyphOrigin;  // top-left of the black box from the pen on the baseline, y upward
    int16_t gmCellIncX;     // advance of the pen
    int16_t gmCellIncY;
};

struct Fixed {
    uint16_t fract;
    int16_t value;
};

struct Mat2 {
    Fixed eM11;
    Fixed eM12;
    Fixed eM21;
    Fixed eM22;
};

constexpr Mat2 kIdentityMatrix{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The coverage of one character in the font selected into `dc`. `code` is a
// Shift-JIS character: one byte below 0x100, else two with the first in the
// high half. Only GGO_GRAY4_BITMAP with the identity matrix is served.
// Without a buffer (or with size 0): the size of the coverage, 0 for a glyph
// without pixels. With one: coverage 0..16, one byte per pixel, rows of
// gmBlackBoxX padded to 4 bytes, top row first; the size written. Both fill
// *metrics. GDI_ERROR for no font, another format or matrix, a null
// `metrics`, a buffer too small, or a character the face has no glyph for.
uint32_t GetGlyphOutlineA(Handle dc, uint32_t code, uint32_t format, GlyphMetrics* metrics,
                          uint32_t bufferSize, void* buffer, const Mat2* matrix);

// Outline widths GetGlyphBorder draws.
constexpr int32_t kMinBorderRadius = 1;
constexpr int32_t kMaxBorderRadius = 4;

// The coverage of the character grown by `radius` pixels all round: the
// outside border that FreeType's stroker draws at that distance from the
// glyph's outline, with round joins and caps, filled, so that it holds the
// glyph itself too. The same two calls and layout as GetGlyphOutlineA; the
// box is the grown one. GDI_ERROR also for a radius outside
// kMinBorderRadius..kMaxBorderRadius and for a glyph without an outline (a
// face of bitmaps only).
uint32_t GetGlyphBorder(Handle dc, uint32_t code, int32_t radius, GlyphMetrics* metrics, uint32_t bufferSize,
                        void* buffer);

// Glyph fallback, off until switched on: a character the font's face lacks
// is then drawn from another installed face that has it (font_faces.h), at
// the font's height and on its baseline. Process-wide; read at each glyph.
void SetGlyphFallback(bool on);
bool GlyphFallback();

}  // namespace qor::platform
