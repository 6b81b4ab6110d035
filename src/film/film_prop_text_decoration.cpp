// Outline and drop-shadow properties of text Films. Like the style
// properties they change how the next characters are drawn, not what is
// drawn already, so they mark nothing.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "qor/qor.h"
#include "text/glyph.h"
#include "text/text_decoration.h"

namespace qor {
namespace {

// The decoration to write, or -1 with LastError for a value out of range.
TextDecoration* Writable(Film& film, bool valid) {
    TextDecoration* d = valid ? EnsureDecoration(film.text) : nullptr;
    if (d == nullptr) SetLastError(QORERR_PARAM);
    return d;
}

bool WithinShadowOffset(int32_t v) { return v >= -kMaxShadowOffset && v <= kMaxShadowOffset; }

const TextDecoration kUndecorated{};

const TextDecoration& Readable(const Film& film) {
    return film.text.decoration != nullptr ? *film.text.decoration : kUndecorated;
}

// A colour of the decoration: any COLORREF is taken.
int32_t WriteColor(Film& film, uint32_t TextDecoration::*color, const PropValue& v) {
    TextDecoration* d = Writable(film, true);
    if (d == nullptr) return -1;
    d->*color = static_cast<uint32_t>(v.value);
    return 0;
}

}  // namespace

int32_t WriteOutlineWidth(Film& film, PropValue& v) {
    TextDecoration* d = Writable(film, v.value >= 0 && v.value <= kMaxOutlineWidth);
    if (d == nullptr) return -1;
    if (d->outlineWidth != v.value) ClearBorderCache(film.text);  // the cache holds one width
    d->outlineWidth = v.value;
    return 0;
}

void ReadOutlineWidth(Film& film, PropValue& v) { v.value = Readable(film).outlineWidth; }

int32_t WriteOutlineColor(Film& film, PropValue& v) {
    return WriteColor(film, &TextDecoration::outlineColor, v);
}

void ReadOutlineColor(Film& film, PropValue& v) {
    v.value = static_cast<int32_t>(Readable(film).outlineColor);
}

int32_t WriteShadowOffset(Film& film, PropValue& v) {
    TextDecoration* d = Writable(film, WithinShadowOffset(v.value) && WithinShadowOffset(v.extra));
    if (d == nullptr) return -1;
    d->shadowX = v.value;
    d->shadowY = v.extra;
    return 0;
}

void ReadShadowOffset(Film& film, PropValue& v) {
    v.value = Readable(film).shadowX;
    v.extra = Readable(film).shadowY;
}

int32_t WriteShadowColor(Film& film, PropValue& v) {
    return WriteColor(film, &TextDecoration::shadowColor, v);
}

void ReadShadowColor(Film& film, PropValue& v) { v.value = static_cast<int32_t>(Readable(film).shadowColor); }

}  // namespace qor
