// ACTOP_TYPE_TEXT: the target's markup shown unit by unit at its own pace.
// The routine stays installed until the whole text is shown, across pauses
// and wait marks.
#include "action/script_ops.h"
#include "engine/notify.h"
#include "film/film.h"
#include "qor/qor.h"
#include "text/markup.h"
#include "text/text_state.h"

namespace qor {

namespace {

// Finished when every unit is shown, when the markup has run out before
// (a unit cut short, a reset code), or when the Film holds no text at all.
bool TextFinished(const Action& a) {
    PropValue shown;
    PropValue total;
    ReadTargetProp(a, FILMPROP_TEXT_COUNT, shown);
    ReadTargetProp(a, FILMPROP_TEXT_TOTAL, total);
    if (shown.value >= total.value) return true;
    const Film* film = FindFilm(a.targetFilm);
    return !film || !(film->type & FILMTYPE_TEXT) || TextAtEnd(film->text);
}

int32_t TextPause(Action& a, int32_t t) {
    if (ConsumeWait(a, t)) a.step = OpTypeText;
    return t;
}

}  // namespace

int32_t OpTypeText(Action& a, int32_t t) {
    // Units that take no time (no pause, or a pause that ends at once while
    // the Action is ending or its time scale is 0) are typed here in one go
    // rather than one step routine each: every unit consumes text, so the
    // text bounds the loop, and such a text shows in one frame however long.
    for (;;) {
        if (TextFinished(a)) {
            PostNotification(QOREVENT_TEXT_DONE, a.targetFilm, a.actionId);
            a.step = InterpretNext;
            return t;
        }
        const int32_t pause = MarkupStep(a.targetFilm);
        if (pause == 0) continue;
        if (pause == -1) {
            // A resume continues after the wait mark.
            a.state = ACTSTATE_STOPPED;
            PostNotification(QOREVENT_TEXT_STOPPED, a.targetFilm, a.actionId);
            return 0;
        }
        StartTimedStep(a, pause);
        if (StepTakesNoTime(a)) continue;
        a.step = TextPause;
        return t;
    }
}

}  // namespace qor
