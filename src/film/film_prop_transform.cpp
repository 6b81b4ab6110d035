// The transform properties: scale, rotation, anchor, flip and filter. Every
// write keeps the matrices current; the row's closing recomposes the Film's
// area in its parent before and after. Displays take none of them.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "qor/ext.h"
#include "qor/qor.h"

namespace qor {

namespace {

bool InRange(int32_t value, int32_t limit) { return value >= -limit && value <= limit; }

// A display is never drawn into a parent: refused with QORERR_FILM_INVALID,
// like the display-only properties on other Films.
bool Refused(const Film& film, bool valid) {
    if ((film.type & FILMTYPE_DISPLAY) || film.displaySlot >= 0) {
        SetLastError(QORERR_FILM_INVALID);
        return true;
    }
    if (!valid) {
        SetLastError(QORERR_PARAM);
        return true;
    }
    return false;
}

// A single value written without one sets the field back to its default.
int32_t Given(const PropValue& v, int32_t fallback) { return v.extra != 0 ? fallback : v.value; }

int32_t Store(Film& film, int32_t FilmTransform::*field, int32_t value, bool valid) {
    if (Refused(film, valid)) return -1;
    film.transform.*field = value;
    UpdateTransform(film.transform);
    return 0;
}

int32_t StorePair(Film& film, int32_t FilmTransform::*x, int32_t FilmTransform::*y, const PropValue& v,
                  int32_t limit) {
    if (Refused(film, InRange(v.value, limit) && InRange(v.extra, limit))) return -1;
    film.transform.*x = v.value;
    film.transform.*y = v.extra;
    UpdateTransform(film.transform);
    return 0;
}

}  // namespace

int32_t WriteScale(Film& film, PropValue& v) {
    return StorePair(film, &FilmTransform::scaleX, &FilmTransform::scaleY, v, kScaleLimit);
}
void ReadScale(Film& film, PropValue& v) {
    v.value = film.transform.scaleX;
    v.extra = film.transform.scaleY;
}
int32_t WriteScaleX(Film& film, PropValue& v) {
    const int32_t scale = Given(v, kQ16One);
    return Store(film, &FilmTransform::scaleX, scale, InRange(scale, kScaleLimit));
}
void ReadScaleX(Film& film, PropValue& v) { v.value = film.transform.scaleX; }
int32_t WriteScaleY(Film& film, PropValue& v) {
    const int32_t scale = Given(v, kQ16One);
    return Store(film, &FilmTransform::scaleY, scale, InRange(scale, kScaleLimit));
}
void ReadScaleY(Film& film, PropValue& v) { v.value = film.transform.scaleY; }

int32_t WriteRotation(Film& film, PropValue& v) {
    return Store(film, &FilmTransform::rotation, Given(v, 0), true);
}
void ReadRotation(Film& film, PropValue& v) { v.value = film.transform.rotation; }

int32_t WriteAnchor(Film& film, PropValue& v) {
    return StorePair(film, &FilmTransform::anchorX, &FilmTransform::anchorY, v, kScaleLimit);
}
void ReadAnchor(Film& film, PropValue& v) {
    v.value = film.transform.anchorX;
    v.extra = film.transform.anchorY;
}

int32_t WriteFlip(Film& film, PropValue& v) {
    const int32_t flip = Given(v, 0);
    return Store(film, &FilmTransform::flip, flip, (flip & ~(QORFLIP_HORIZONTAL | QORFLIP_VERTICAL)) == 0);
}
void ReadFlip(Film& film, PropValue& v) { v.value = film.transform.flip; }

int32_t WriteFilter(Film& film, PropValue& v) {
    const int32_t filter = Given(v, QORFILTER_BILINEAR);
    return Store(film, &FilmTransform::filter, filter,
                 filter == QORFILTER_BILINEAR || filter == QORFILTER_NEAREST);
}
void ReadFilter(Film& film, PropValue& v) { v.value = film.transform.filter; }

}  // namespace qor
