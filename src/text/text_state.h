#pragma once
// The text a text Film shows: its marked-up Shift-JIS bytes, the read
// position of the markup interpreter, the pen, the style, the font built from
// the style and the glyph cache of the hiragana.
#include <cstddef>
#include <cstdint>

#include "film/rect.h"
#include "platform/handle.h"
#include "text/text_layout.h"

struct Film;

namespace qor {

struct TextDecoration;

// One glyph's grey levels (0..16, rows padded to 4 bytes) and its box in the
// character cell. Filled when right != 0.
struct GlyphEntry {
    uint8_t* levels;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

constexpr int32_t kGlyphCacheSize = 83;  // hiragana 0x829F..0x82F1
constexpr int32_t kTextInitialCapacity = 50;
constexpr char kDefaultFaceName[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // MS Gothic

struct TextState {
    int32_t penX;
    int32_t penY;
    uint32_t color;  // COLORREF: red in the low byte
    int32_t fontHeight;
    int32_t advance;
    int32_t lineAdvance;
    int32_t spare;
    int32_t charWait;
    char* faceName;  // owned, Shift-JIS
    platform::Handle font;
    GlyphEntry glyphCache[kGlyphCacheSize];
    int32_t cachedAscent;
    Rect extent;
    int32_t shownCount;
    int32_t totalCount;
    char* buffer;  // owned, zero-terminated
    int32_t readPos;
    int32_t length;
    int32_t capacity;
    TextDecoration* decoration;  // owned; null until an outline or shadow is set
    TextLayout layout;           // wrapping and ruby: settings that clearing and the reset code keep
};

// Attribute kinds of SetTextAttribute and the markup's style codes.
enum TextAttribute : int32_t {
    kTextPenX = 1,
    kTextPenY = 2,
    kTextColor = 3,
    kTextFontHeight = 4,
    kTextAdvance = 5,
    kTextLineAdvance = 6,
    kTextSpare = 7,
    kTextCharWait = 8,
};

inline bool TextAtEnd(const TextState& text) { return text.readPos >= text.length; }

// Glyphs are rasterised in a cell of at most this many pixels: a greater
// fontHeight (the markup's 'F' reaches 4095) draws each character as at this
// one, so that one character never costs more than rasterising and copying a
// glyph of this size. The height itself is kept as set and still reads back.
constexpr int32_t kMaxGlyphCell = 1024;

// The height the font is made with and the side of the square a glyph is
// rasterised in: fontHeight, its magnitude capped at kMaxGlyphCell. Heights
// beyond any font stay as they are, so that they still get none.
int32_t RasterisedHeight(int32_t fontHeight);

void InitTextState(TextState& text);
void DestroyTextState(TextState& text);
void RebuildFont(TextState& text);
void SetTextFace(TextState& text, const char* face);  // a null face changes nothing
// SetTextFace with the n bytes at `face` as the name; false, with nothing
// changed, when the copy cannot be allocated.
bool SetTextFaceBytes(TextState& text, const char* face, size_t n);
void SetTextAttribute(TextState& text, int32_t kind, int32_t value);
void AppendText(TextState& text, const char* s);
void ClearText(TextState& text);
void ResetTextStyle(TextState& text);
// Runs the markup until `target` display units are shown or the text ends.
void AdvanceText(Film* film, int32_t target);

// The style the markup's reset code restores; lives from load to unload.
TextState& DefaultTextStyle();

}  // namespace qor
