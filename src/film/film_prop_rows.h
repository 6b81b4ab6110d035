#pragma once
// The rows of the Film property table and the pieces they are built from.
// Internal to the property and method handlers.
#include <cstdint>

#include "engine/prop_value.h"
#include "film/film.h"
#include "film/film_props.h"
#include "platform/wrap.h"

namespace qor {

// What a Film must be for a row to act. Flag gates let a write through
// without effect; the display gate refuses.
enum class PropGate { kNone, kImage, kAlpha, kText, kColorAdjust, kDisplay };

// What follows a write.
enum class PropClosing {
    kTail,    // InvalidateInParent, then MarkDirty
    kBoth,    // InvalidateInParent before the write, and the tail after it
    kBefore,  // InvalidateInParent before the write only
    kMark,    // MarkDirty only
    kNone,
};

// A write returns 0, or -1 to fail at once without the closing step.
using PropWrite = int32_t (*)(Film& film, PropValue& v);
// A read fills v; leaving it untouched means "no value".
using PropRead = void (*)(Film& film, PropValue& v);

struct FilmPropRow {
    int32_t id;
    PropLayout layout;
    PropGate gate;
    PropClosing closing;
    PropWrite write;  // null: not writable
    PropRead read;    // null: not readable
};

// The row of an id, or null when the table has none.
const FilmPropRow* FindFilmPropRow(int32_t id);

// Plain integer fields, reached through accessor functions so that one write
// and one read serve every field of every sub-record.
using FieldRef = int32_t* (*)(Film& film);

template <FieldRef F>
int32_t WriteField(Film& film, PropValue& v) {
    *F(film) = v.value;
    return 0;
}
template <FieldRef F>
void ReadField(Film& film, PropValue& v) {
    v.value = *F(film);
}
template <FieldRef F, FieldRef G>
int32_t WriteFieldPair(Film& film, PropValue& v) {
    *F(film) = v.value;
    *G(film) = v.extra;
    return 0;
}
template <FieldRef F, FieldRef G>
void ReadFieldPair(Film& film, PropValue& v) {
    v.value = *F(film);
    v.extra = *G(film);
}

// Placement and tree.
int32_t WriteParent(Film& film, PropValue& v);
void ReadParent(Film& film, PropValue& v);
int32_t WriteInsertBefore(Film& film, PropValue& v);
int32_t WriteInsertAfter(Film& film, PropValue& v);
int32_t WriteTargetDc(Film& film, PropValue& v);
int32_t WritePosition(Film& film, PropValue& v);
void ReadPosition(Film& film, PropValue& v);
int32_t WriteX(Film& film, PropValue& v);
void ReadX(Film& film, PropValue& v);
int32_t WriteY(Film& film, PropValue& v);
void ReadY(Film& film, PropValue& v);
int32_t WriteSize(Film& film, PropValue& v);
void ReadSize(Film& film, PropValue& v);
int32_t WriteWidth(Film& film, PropValue& v);
void ReadWidth(Film& film, PropValue& v);
int32_t WriteHeight(Film& film, PropValue& v);
void ReadHeight(Film& film, PropValue& v);

// Image planes and geometry.
void ReadImageDc(Film& film, PropValue& v);
void ReadPixelsAddress(Film& film, PropValue& v);
void ReadAlphaAddress(Film& film, PropValue& v);
void ReadMaskAddress(Film& film, PropValue& v);
int32_t WriteImageSize(Film& film, PropValue& v);
int32_t WriteMaskSize(Film& film, PropValue& v);
void ReadMaskSize(Film& film, PropValue& v);
int32_t WriteImageMaskSize(Film& film, PropValue& v);
int32_t WriteImageMaskOrigin(Film& film, PropValue& v);
int32_t WriteSourceImage(Film& film, PropValue& v);
int32_t WriteSourceMask(Film& film, PropValue& v);

// Sprite-sheet cells: the image is a strip of cells as wide (axis x) or as
// high (axis y) as the Film.
enum class CellAxis { kX, kY };
// Selects cell `cell` (wrapping; -1 is the last) through the origin
// property, with that write's gate and marking. Nothing when the Film's
// extent on the axis is 0 or the image holds no whole cell.
void WriteCell(Film& film, CellAxis axis, int32_t cell);
int32_t WriteCellX(Film& film, PropValue& v);
void ReadCellX(Film& film, PropValue& v);
int32_t WriteCellY(Film& film, PropValue& v);
void ReadCellY(Film& film, PropValue& v);

// Text.
int32_t WriteText(Film& film, PropValue& v);
int32_t WriteTextCount(Film& film, PropValue& v);
int32_t WriteTextFace(Film& film, PropValue& v);
int32_t WriteTextPos(Film& film, PropValue& v);
int32_t WriteOutlineWidth(Film& film, PropValue& v);
void ReadOutlineWidth(Film& film, PropValue& v);
int32_t WriteOutlineColor(Film& film, PropValue& v);
void ReadOutlineColor(Film& film, PropValue& v);
int32_t WriteShadowOffset(Film& film, PropValue& v);
void ReadShadowOffset(Film& film, PropValue& v);
int32_t WriteShadowColor(Film& film, PropValue& v);
void ReadShadowColor(Film& film, PropValue& v);
template <int32_t Kind>
int32_t WriteTextAttribute(Film& film, PropValue& v) {
    SetTextAttribute(film.text, Kind, v.value);
    return 0;
}

// Text layout: wrapping and ruby.
int32_t WriteTextWrap(Film& film, PropValue& v);
int32_t WriteTextWrapWidth(Film& film, PropValue& v);
int32_t WriteTextRuby(Film& film, PropValue& v);
void ReadTextRuby(Film& film, PropValue& v);
int32_t WriteTextRubyHeight(Film& film, PropValue& v);
int32_t WriteTextRubyColor(Film& film, PropValue& v);
void ReadTextRubyColor(Film& film, PropValue& v);

// Areas, freezing and transitions.
int32_t WriteInvalidateRect(Film& film, PropValue& v);
int32_t WriteHighlightRect(Film& film, PropValue& v);
int32_t WriteUpdates(Film& film, PropValue& v);
int32_t WriteRedrawFuncs(Film& film, PropValue& v);

// Extensions. A blend mode out of range fails with QORERR_PARAM.
int32_t WriteBlendMode(Film& film, PropValue& v);
void ReadBlendMode(Film& film, PropValue& v);
// Transforms. A display refuses them with QORERR_FILM_INVALID, a value out of
// range with QORERR_PARAM; a single written without a value is reset.
int32_t WriteScale(Film& film, PropValue& v);
void ReadScale(Film& film, PropValue& v);
int32_t WriteScaleX(Film& film, PropValue& v);
void ReadScaleX(Film& film, PropValue& v);
int32_t WriteScaleY(Film& film, PropValue& v);
void ReadScaleY(Film& film, PropValue& v);
int32_t WriteRotation(Film& film, PropValue& v);
void ReadRotation(Film& film, PropValue& v);
int32_t WriteAnchor(Film& film, PropValue& v);
void ReadAnchor(Film& film, PropValue& v);
int32_t WriteFlip(Film& film, PropValue& v);
void ReadFlip(Film& film, PropValue& v);
int32_t WriteFilter(Film& film, PropValue& v);
void ReadFilter(Film& film, PropValue& v);

}  // namespace qor
