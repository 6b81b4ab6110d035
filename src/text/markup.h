#pragma once
// The text markup interpreter: one unit (a control code or a character) per step.
#include <cstdint>

#include "film/rect.h"
#include "text/text_layout.h"

struct Film;

namespace qor {

struct TextState;

// Interprets the unit at the Film's read position: the pause in ms, 0, or -1
// for a wait mark (also when the Film is missing or not a text Film). At the
// end of the text, or at a unit cut short by it, it consumes the rest
// (readPos = length) and returns 0: callers stop on TextAtEnd.
int32_t MarkupStep(int32_t filmId);

// Display units in a zero-terminated markup string.
int32_t CountDisplayUnits(const char* s, MarkupGrammar grammar = MarkupGrammar::kPlain);

// MarkupStep on a text Film already found. A step that leaves the text
// exhausted also sets shownCount to totalCount, so that counts taken from
// pieces that split a unit still agree once everything is read.
int32_t StepMarkup(Film& film);

// Bytes in the unit that starts at `p`, `available` bytes being left in the
// text; 0 when the unit is cut short (or nothing is left). Never reads
// beyond the available bytes. In the ruby grammar U and W are codes of one
// byte, and V runs through the ruby characters to its W.
int64_t MarkupUnitLength(const char* p, int64_t available, MarkupGrammar grammar = MarkupGrammar::kPlain);

// True for the first bytes of units that count as display units: a
// character, an inline picture ('M') and a new page ('N').
bool IsDisplayUnit(unsigned char first, MarkupGrammar grammar = MarkupGrammar::kPlain);

// The pen's travel over the display unit at `unit` with the given advance:
// the advance for a character, the picture's width for 'M'.
int64_t DisplayUnitAdvance(const char* unit, int32_t advance);

// The ruby codes, read as such only in the ruby grammar.
constexpr unsigned char kRubyBegin = 'U';
constexpr unsigned char kRubyText = 'V';
constexpr unsigned char kRubyEnd = 'W';
bool IsRubyCode(unsigned char first, MarkupGrammar grammar);

// Draws one character at the pen: its coverage into the alpha plane, the
// colour into its box in the pixels; records the box in the extent and the
// parent's dirty region while the Film has a parent. Nothing when the glyph
// cannot be rendered. The pen does not move.
void DrawGlyph(Film& film, int32_t code);

// DrawGlyph with the font, size, colour and decoration of `style`, at (x, y).
void DrawGlyphAt(Film& film, TextState& style, int32_t x, int32_t y, int32_t code);

// DrawGlyphAt for a style whose characters have an outline or a shadow.
void DrawDecoratedGlyph(Film& film, TextState& style, int32_t x, int32_t y, int32_t code);

// The drawn area d (image coordinates) is shown through the origin: there it
// joins the extent and the parent's dirty region, while the Film has a parent.
void RecordDrawn(Film& film, const Rect& d);

// Copies the rectangle (left, top)-(right, bottom) of the picture Film's own
// pixels and alpha to the pen, recording it like a glyph.
void DrawPicture(Film& film, const Film& picture, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace qor
