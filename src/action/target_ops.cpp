// The opcodes that act on the target Film directly: cell steps and method
// calls, and the property access every opcode uses.
#include <cstdlib>

#include "action/script_ops.h"
#include "film/film_methods.h"
#include "film/film_props.h"
#include "qor/qor.h"

namespace qor {

bool ReadTargetProp(const Action& action, int32_t propId, PropValue& v) {
    v = PropValue{0, 0, nullptr, 0};
    const bool ok = GetFilmPropHandler(propId, action.targetFilm, v) == 0;
    // Scripts animate numbers only; a string a read may leave is not theirs.
    std::free(v.buffer);
    v.buffer = nullptr;
    return ok;
}

void WriteTargetProp(const Action& action, int32_t propId, PropValue& v) {
    SetFilmPropHandler(propId, action.targetFilm, v);
    std::free(v.buffer);
    v.buffer = nullptr;
}

namespace {

// Moves the image origin by count cells of the Film's own size: the cell
// count columns (or rows) further on in a sprite sheet.
int32_t StepCell(Action& a, int32_t t, int32_t sizeProp, int32_t originProp) {
    PropValue size;
    PropValue origin;
    ReadTargetProp(a, sizeProp, size);
    ReadTargetProp(a, originProp, origin);
    PropValue v{wrap::Add(origin.value, wrap::Mul(a.operands[0], size.value)), 0, nullptr, 0};
    WriteTargetProp(a, originProp, v);
    a.step = InterpretNext;
    return t;
}

}  // namespace

int32_t OpStepX(Action& a, int32_t t) { return StepCell(a, t, FILMPROP_WIDTH, FILMPROP_ORIGIN_X); }
int32_t OpStepY(Action& a, int32_t t) { return StepCell(a, t, FILMPROP_HEIGHT, FILMPROP_ORIGIN_Y); }

int32_t OpCallMethod(Action& a, int32_t t) {
    PropValue v{a.operands[1], 0, nullptr, 0};
    CallFilmMethodHandler(a.operands[0], a.targetFilm, v);
    std::free(v.buffer);
    a.step = InterpretNext;
    return t;
}

}  // namespace qor
