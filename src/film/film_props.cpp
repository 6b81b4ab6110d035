// The Film property handlers: look the Film and the row up, check the gate,
// write or read, and run the row's closing step.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "film/invalidation.h"
#include "qor/qor.h"

namespace qor {

namespace {

// A Film the row can act on. The display gate is checked apart: it refuses.
bool FlagGateMet(const Film& film, PropGate gate) {
    switch (gate) {
        case PropGate::kImage:
            return (film.type & FILMTYPE_IMAGE) != 0;
        case PropGate::kAlpha:
            return (film.type & FILMTYPE_ALPHA) != 0;
        case PropGate::kText:
            return (film.type & FILMTYPE_TEXT) != 0;
        case PropGate::kColorAdjust:
            return (film.type & FILMTYPE_COLOR_ADJUST) != 0;
        case PropGate::kNone:
        case PropGate::kDisplay:
            break;
    }
    return true;
}

void Close(Film& film, PropClosing closing) {
    switch (closing) {
        case PropClosing::kTail:
        case PropClosing::kBoth:
            InvalidateInParent(&film);
            MarkDirty(&film);
            break;
        case PropClosing::kMark:
            MarkDirty(&film);
            break;
        case PropClosing::kBefore:
        case PropClosing::kNone:
            break;
    }
}

int32_t RefuseId(int32_t propId) { return RefuseUnknownId("SetFilmMember Parm Error!!(PropertyID=%d)", propId); }

}  // namespace

int32_t SetFilmPropHandler(int32_t propId, int32_t filmId, PropValue& v) {
    Film* film = FindFilm(filmId);
    if (!film) return -1;
    const FilmPropRow* row = FindFilmPropRow(propId);
    if (!row || !row->write) return RefuseId(propId);
    if (row->gate == PropGate::kDisplay && film->displaySlot < 0) {
        SetLastError(QORERR_FILM_INVALID);
        return -1;
    }
    if (!FlagGateMet(*film, row->gate)) {
        // Nothing changes, but the Film is still redrawn as after any write.
        Close(*film, PropClosing::kTail);
        return 0;
    }
    if (row->closing == PropClosing::kBoth || row->closing == PropClosing::kBefore) InvalidateInParent(film);
    if (row->write(*film, v) != 0) return -1;
    Close(*film, row->closing);
    return 0;
}

int32_t GetFilmPropHandler(int32_t propId, int32_t filmId, PropValue& v) {
    Film* film = FindFilm(filmId);
    if (!film) return -1;
    const FilmPropRow* row = FindFilmPropRow(propId);
    if (!row || !row->read) return RefuseId(propId);
    if (FlagGateMet(*film, row->gate)) row->read(*film, v);
    return 0;
}

}  // namespace qor
