// Arbitrary words as an Action script on a Film, played with arbitrary
// progress times, stops, finishes and resumes, positions and start indices
// anywhere, edits while playing and the target removed or changed midway.
// The Action keeps a state it can be in, and the engine's tables stay intact.
#include "fuzz_host.h"

namespace {

using qorfuzz::Bytes;
using qorfuzz::Check;

// Pick takes a byte modulo the table length, so the order here decides which word an input byte
// yields: a saved input means another script once entries are added, removed or moved. ACTOP_NOP
// at index 0 is also what an exhausted input gives.
constexpr int32_t kOpcodes[] = {ACTOP_NOP,          ACTOP_WAIT,       ACTOP_JUMP,         ACTOP_LOOP,
                                ACTOP_END,          ACTOP_NOP_5,      ACTOP_SET_TARGET,   ACTOP_ANIM_TO,
                                ACTOP_ANIM_PAIR_TO, ACTOP_ANIM_BY,    ACTOP_ANIM_PAIR_BY, ACTOP_NOP_2000,
                                ACTOP_STEP_X,       ACTOP_STEP_Y,     ACTOP_NOP_2003,     ACTOP_TYPE_TEXT,
                                ACTOP_CALL_METHOD,  ACTSTATE_STOPPED, ACTOP_EASE,         ACTOP_EASE_BEZIER};

// Property and method ids stand in one table, and the draw ignores the word before it, so an
// opcode can be followed by an id of the wrong kind.
constexpr int32_t kOperands[] = {FILMPROP_POSITION,      FILMPROP_X,
                                 FILMPROP_SIZE,          FILMPROP_ORIGIN,
                                 FILMPROP_OPACITY,       FILMPROP_CELL_X,
                                 FILMPROP_TEXT_COUNT,    FILMPROP_TEXT_POS,
                                 FILMPROP_IMAGE_SIZE,    FILMPROP_PARENT,
                                 FILMPROP_EFFECT_PARAM1, FILMPROP_TEXT,
                                 FILMPROP_REDRAW_FUNCS,  FILMPROP_TARGET_DC,
                                 FILMPROP_PIXELS,        FILMMETHOD_FILL_PIXELS,
                                 FILMMETHOD_TRIM,        FILMMETHOD_MOVE_CHILDREN_TO,
                                 FILMMETHOD_REDRAW_NOW,  FILMMETHOD_CLEAR_TEXT,
                                 FILMMETHOD_STEP_CELL_X, FILMPROP_BLEND_MODE};

// A script word: mostly an opcode, a property or method id, or a small number.
int32_t Word(Bytes& in) {
    // Of the 256 kinds, 100 give an opcode, 50 an id, 100 a Value() and the last 6 a raw 32-bit
    // word. Past the end of the input kind is 0 and the next byte is 0 too, so the word is
    // ACTOP_NOP.
    const uint8_t kind = in.U8();
    if (kind < 100) return in.Pick(kOpcodes);
    if (kind < 150) return in.Pick(kOperands);
    if (kind < 250) return in.Value();
    return in.I32();
}

void Pair(int32_t film, int32_t prop, int32_t a, int32_t b) {
    const int32_t pair[2] = {a, b};
    SetFilmProp(film, prop, pair);
}

}  // namespace

// The input is consumed in a fixed order: target, time scale, script length and words, then
// operations until it runs dry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qorfuzz::StartEngineOnce();
    Bytes in{data, size};

    // A display with an image, a sprite sheet and a text box to act on.
    const int32_t display = AddFilm(FILMTYPE_WORD_DISPLAY);
    Pair(display, FILMPROP_SIZE, 64, 48);
    Pair(display, FILMPROP_IMAGE_SIZE, 64, 48);
    int32_t films[3] = {AddFilm(FILMTYPE_WORD_IMAGE), AddFilm(FILMTYPE_WORD_ALPHA_IMAGE),
                        AddFilm(FILMTYPE_WORD_TEXT)};
    // The image is 64 wide against a Film width of 16, so four cells fit side by side for the
    // words that move the cell.
    for (int32_t f : films) {
        SetFilmProp(f, FILMPROP_PARENT, &display);
        Pair(f, FILMPROP_SIZE, 16, 16);
        Pair(f, FILMPROP_IMAGE_SIZE, 64, 16);
    }
    SetFilmProp(films[2], FILMPROP_TEXT, "\x82\xa0O\x82\xa2\n\x82\xa4");

    const int32_t action = AddAction();
    // One first byte in four takes any id: a second byte of 18 gives 18 % 19 - 2 = 16, one past
    // the last slot. The others pick one of the three Films made above.
    const int32_t target = in.U8() % 4 == 3 ? in.Id(qorfuzz::kMaxFilms) : films[in.U8() % 3];
    SetActProp(action, ACTPROP_TARGET, &target);
    const int32_t scale = in.U8() < 200 ? 1000 : in.Value();
    SetActProp(action, ACTPROP_TIME_SCALE, &scale);
    // At most 47 words, appended before the play call because only a stopped Action takes edits.
    for (int32_t n = in.U8() % 48; n > 0; --n) {
        const int32_t w = Word(in);
        CallActMethod(action, ACTMETHOD_APPEND_WORD, &w);
    }
    CallActMethod(action, ACTMETHOD_PLAY, nullptr);

    // Each pass takes at least the op byte, so the loop ends with the input.
    while (!in.Empty()) {
        const uint8_t op = in.U8();
        switch (op % 12) {
            case 0:
            case 1:
            case 2:
                // Without the high bit the time is 0 to 1020 in steps of 4; with it, as for op
                // 132, Value() can also give negative and extreme times.
                ProgressAction(op & 0x80 ? in.Value() : in.U8() * 4);
                break;
            case 3: {
                static constexpr int32_t kMethods[] = {ACTMETHOD_PLAY,    ACTMETHOD_STOP,
                                                       ACTMETHOD_FINISH,  ACTMETHOD_RESUME,
                                                       ACTMETHOD_SUSPEND, ACTMETHOD_CLEAR_SCRIPT};
                CallActMethod(action, in.Pick(kMethods), nullptr);
                break;
            }
            case 4:
                CallActMethod(action, ACTMETHOD_FINISH, nullptr);
                break;
            case 5:
                CallActMethod(action, ACTMETHOD_RESUME, nullptr);
                break;
            case 6: {
                const int32_t index = in.Value();
                // Bit 0x10 is free to choose the variant because op % 12 does not fix it: op 6
                // sets the start index, op 18 the position.
                SetActProp(action, op & 0x10 ? ACTPROP_POSITION : ACTPROP_START_INDEX, &index);
                break;
            }
            case 7: {  // editing, which only a stopped Action takes
                const int32_t w = Word(in);
                CallActMethod(action, ACTMETHOD_APPEND_WORD, &w);
                break;
            }
            case 8: {
                const int32_t id = in.Id(qorfuzz::kMaxFilms);
                SetActProp(action, ACTPROP_TARGET, &id);
                break;
            }
            case 9:  // the target or one of its relatives goes
                // The ids in films are kept after a removal, so a later pass can name a Film that
                // is already gone. The any-id branch can also hit the display, the parent of all
                // three.
                RemoveFilm(op & 0x10 ? films[in.U8() % 3] : in.Id(qorfuzz::kMaxFilms));
                break;
            case 10:
                CallFilmMethod(display, FILMMETHOD_REDRAW_NOW, nullptr);
                break;
            default:
                QorAdvanceClock(in.U8() % 100);
                break;
        }
        int32_t state = 0, position = 0;
        // Both reads must succeed after every operation, even with the target removed. The state
        // must be one of three values, while the position may be anything.
        Check(GetActProp(action, ACTPROP_STATE, &state) == 0);
        Check(state == ACTSTATE_STOPPED || state == ACTSTATE_PLAYING || state == ACTSTATE_ENDING);
        Check(GetActProp(action, ACTPROP_POSITION, &position) == 0);
    }
    // The engine outlives this call, so the tables are checked and then emptied here for the next
    // input to start from no Films and no Actions.
    qorfuzz::ResetEngine();
    return 0;
}
