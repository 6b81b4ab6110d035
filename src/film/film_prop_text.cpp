// Text properties: the text a text Film holds, how much of it is shown, and
// its style and pen. Drawing happens only when the markup runs.
#include "film/film_prop_rows.h"
#include "text/text_state.h"

namespace qor {

// A string appends; no value clears the text and the pen (the pixels stay).
int32_t WriteText(Film& film, PropValue& v) {
    if (v.extra != 0) {
        ClearText(film.text);
    } else if (v.buffer) {
        AppendText(film.text, v.buffer);
    }
    return 0;
}

// The count never goes back; a larger one draws up to it at once.
int32_t WriteTextCount(Film& film, PropValue& v) {
    TextState& text = film.text;
    if (v.value > text.shownCount) AdvanceText(&film, v.value < text.totalCount ? v.value : text.totalCount);
    return 0;
}

// Without a string there is no face to take: the current one stays.
int32_t WriteTextFace(Film& film, PropValue& v) {
    if (v.extra == 0 && v.buffer) SetTextFace(film.text, v.buffer);
    return 0;
}

int32_t WriteTextPos(Film& film, PropValue& v) {
    SetTextAttribute(film.text, kTextPenX, v.value);
    SetTextAttribute(film.text, kTextPenY, v.extra);
    return 0;
}

}  // namespace qor
