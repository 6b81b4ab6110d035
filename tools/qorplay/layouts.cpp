/*
 * Lookup tables from engine ids to the shape of their data: how a property or setting value is
 * laid out, how many operands an opcode takes, and what the two numbers of a notification refer
 * to. They are pure functions without state. Unlisted properties, settings and notifications fall
 * back to a plain number, while an unlisted opcode is reported as unknown.
 */
#include "layouts.h"

#include "qor/ext.h"
#include "qor/qor.h"

namespace qorplay {

Layout FilmPropLayout(int64_t propId) {
    switch (propId) {
        case FILMPROP_POSITION:
        case FILMPROP_SIZE:
        case FILMPROP_ORIGIN:
        case FILMPROP_IMAGE_SIZE:
        case FILMPROP_MASK_ORIGIN:
        case FILMPROP_MASK_SIZE:
        case FILMPROP_IMAGE_MASK_SIZE:
        case FILMPROP_IMAGE_MASK_ORIGIN:
        case FILMPROP_TEXT_POS:
        case FILMPROP_SCALE:
        case FILMPROP_ANCHOR:
        case FILMPROP_TEXT_SHADOW_OFFSET:
            return Layout::Pair;
        case FILMPROP_INVALIDATE_RECT:
        case FILMPROP_HIGHLIGHT_RECT:
            return Layout::Rect;
        case FILMPROP_TEXT:
        case FILMPROP_TEXT_FACE:
            return Layout::String;
        case FILMPROP_TARGET_DC:
        case FILMPROP_IMAGE_DC:
        case FILMPROP_PIXELS:
        case FILMPROP_ALPHA:
        case FILMPROP_MASK:
        case FILMPROP_REDRAW_FUNCS:
            return Layout::Handle;
        default:
            // Also the answer for an id not known here, so a new property of another shape must be
            // listed above or it will be treated as one int32_t.
            return Layout::Single;
    }
}

// The face name is the one value here that is text.
Layout QorPropLayout(int64_t propId) { return propId == QORPROP_TEXT_FACE ? Layout::String : Layout::Single; }

Layout SettingLayout(int64_t settingId) {
    return settingId == QORSETTING_NOTIFY_WINDOW ? Layout::Handle : Layout::Single;
}

// Counts only the words after the opcode: an ACTOP_ANIM_TO takes four words in all, itself and
// three operands.
int OpcodeOperands(int64_t opcode) {
    switch (opcode) {
        case ACTOP_NOP:
        case ACTOP_LOOP:
        case ACTOP_END:
        case ACTOP_NOP_5:
        case ACTOP_NOP_2000:
        case ACTOP_NOP_2003:
        case ACTOP_TYPE_TEXT:
            return 0;
        case ACTOP_WAIT:
        case ACTOP_JUMP:
        case ACTOP_SET_TARGET:
        case ACTOP_STEP_X:
        case ACTOP_STEP_Y:
        case ACTOP_EASE:
            return 1;
        case ACTOP_CALL_METHOD:
            return 2;
        case ACTOP_ANIM_TO:
        case ACTOP_ANIM_BY:
            return 3;
        case ACTOP_ANIM_PAIR_TO:
        case ACTOP_ANIM_PAIR_BY:
        case ACTOP_EASE_BEZIER:
            return 4;
        default:
            // Kept apart from 0, which is a valid count for opcodes that stand alone.
            return -1;
    }
}

// Pairs with EventValue for the same code: QOREVENT_TEXT_DONE has a film as subject and an action
// as value, QOREVENT_SCRIPT_END an action and a plain number.
EventPart EventSubject(int64_t code) {
    switch (code) {
        case QOREVENT_SCRIPT_LOOP:
        case QOREVENT_SCRIPT_END:
            return EventPart::Action;
        case QOREVENT_TEXT_STOPPED:
        case QOREVENT_TEXT_DONE:
        case QOREVENT_MARKUP_P:
        case QOREVENT_MARKUP_Q:
        case QOREVENT_MARKUP_R:
        case QOREVENT_MARKUP_S:
        case QOREVENT_MARKUP_T:
            return EventPart::Film;
        default:
            return EventPart::Number;
    }
}

// The markup notifications name a film as subject, yet their value is a plain number.
EventPart EventValue(int64_t code) {
    return code == QOREVENT_TEXT_STOPPED || code == QOREVENT_TEXT_DONE ? EventPart::Action
                                                                       : EventPart::Number;
}

}  // namespace qorplay
