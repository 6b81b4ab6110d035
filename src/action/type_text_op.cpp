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
    // Units without a pause are typed here in one go rather than one step
    // routine each: every step consumes text, so the text bounds the loop and
    // a long text at charWait 0 shows in one frame.
    int32_t pause = 0;
    while (pause == 0) {
        if (TextFinished(a)) {
            PostNotification(QOREVENT_TEXT_DONE, a.targetFilm, a.actionId);
            a.step = InterpretNext;
            return t;
        }
        pause = MarkupStep(a.targetFilm);
    }
    if (pause == -1) {
        // A resume continues after the wait mark.
        a.state = ACTSTATE_STOPPED;
        PostNotification(QOREVENT_TEXT_STOPPED, a.targetFilm, a.actionId);
        return 0;
    }
    StartTimedStep(a, pause);
    a.step = TextPause;
    return t;
}

}  // namespace qor
