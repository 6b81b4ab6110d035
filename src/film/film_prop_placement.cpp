// Placement properties: the Film's place in the tree, its rectangle in the
// parent, and the device context a display is presented to.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "film/film_tree.h"
#include "film/invalidation.h"
#include "qor/qor.h"

namespace qor {

namespace {

// The other Film named by a Film-id value decides the mode: no value, or no
// live Film with that id (the lookup keeps its code), detaches. A display
// stays a root: below another Film it would be neither presented nor drawn.
int32_t MoveInTree(Film& film, const PropValue& v, int32_t mode) {
    Film* other = v.extra == 0 ? FindFilm(v.value) : nullptr;
    if (other && film.displaySlot >= 0) {
        SetLastError(QORERR_PARAM);
        return -1;
    }
    // The closing tail marks only the new parent.
    InvalidateLeaving(&film);
    AttachFilm(&film, other, other ? mode : FILMATTACH_DETACH);
    return 0;
}

void MoveTo(Film& film, int32_t x, int32_t y) {
    Rect& r = film.rect;
    const int32_t width = wrap::Sub(r.right, r.left);
    const int32_t height = wrap::Sub(r.bottom, r.top);
    r = {x, y, wrap::Add(x, width), wrap::Add(y, height)};
}

void Resize(Film& film, int32_t width, int32_t height) {
    const int32_t oldWidth = FilmWidth(film), oldHeight = FilmHeight(film);
    film.rect.right = wrap::Add(film.rect.left, width);
    film.rect.bottom = wrap::Add(film.rect.top, height);
    RecomposeGainedArea(&film, oldWidth, oldHeight);
}

}  // namespace

int32_t WriteParent(Film& film, PropValue& v) { return MoveInTree(film, v, FILMATTACH_LAST_CHILD); }
int32_t WriteInsertBefore(Film& film, PropValue& v) { return MoveInTree(film, v, FILMATTACH_BEFORE); }
int32_t WriteInsertAfter(Film& film, PropValue& v) { return MoveInTree(film, v, FILMATTACH_AFTER); }

void ReadParent(Film& film, PropValue& v) { v.value = film.parent ? film.parent->id : -1; }

int32_t WriteTargetDc(Film& film, PropValue& v) {
    EngineState& engine = Engine();
    if (film.displaySlot >= engine.maxDisplays || !engine.targetDC) {
        SetLastError(QORERR_FILM_INVALID);
        return -1;
    }
    engine.targetDC[film.displaySlot] = v.address;
    return 0;
}

int32_t WritePosition(Film& film, PropValue& v) {
    MoveTo(film, v.value, v.extra);
    return 0;
}
void ReadPosition(Film& film, PropValue& v) {
    v.value = film.rect.left;
    v.extra = film.rect.top;
}
int32_t WriteX(Film& film, PropValue& v) {
    MoveTo(film, v.value, film.rect.top);
    return 0;
}
void ReadX(Film& film, PropValue& v) { v.value = film.rect.left; }
int32_t WriteY(Film& film, PropValue& v) {
    MoveTo(film, film.rect.left, v.value);
    return 0;
}
void ReadY(Film& film, PropValue& v) { v.value = film.rect.top; }

int32_t WriteSize(Film& film, PropValue& v) {
    Resize(film, v.value, v.extra);
    return 0;
}
void ReadSize(Film& film, PropValue& v) {
    v.value = FilmWidth(film);
    v.extra = FilmHeight(film);
}
int32_t WriteWidth(Film& film, PropValue& v) {
    Resize(film, v.value, FilmHeight(film));
    return 0;
}
void ReadWidth(Film& film, PropValue& v) { v.value = FilmWidth(film); }
int32_t WriteHeight(Film& film, PropValue& v) {
    Resize(film, FilmWidth(film), v.value);
    return 0;
}
void ReadHeight(Film& film, PropValue& v) { v.value = FilmHeight(film); }

}  // namespace qor
