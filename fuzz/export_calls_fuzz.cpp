// An arbitrary sequence of export calls decoded from the input: any ids, any
// property and method ids, null and valid value pointers, huge and negative
// sizes, removals in the middle of trees, effects installed and removed,
// device contexts deleted while displays present to them, in both redraw
// modes. No call may read or write outside what it was given, and the
// engine's tables stay intact.
#include <vector>

#include "fuzz_host.h"

namespace {

using qorfuzz::Bytes;
using qorfuzz::Check;

// AddFilm takes an entry from here for 240 of the 256 values of its byte and a raw input word for
// the other 16, so mostly real Films get built while unknown types still turn up.
constexpr uint32_t kTypes[] = {FILMTYPE_WORD_IMAGE,        FILMTYPE_WORD_DISPLAY,
                               FILMTYPE_WORD_ADJUST_IMAGE, FILMTYPE_WORD_ALPHA_IMAGE,
                               FILMTYPE_WORD_TEXT,         FILMTYPE_WORD_TRANSPARENT_GROUP};

// Shared by SetFilmProp and GetFilmProp through FilmProp. A new entry that takes a string or an
// address also has to be named in IsStringProp or IsAddressProp, or FilmValue hands it a pair of
// numbers.
constexpr int32_t kFilmProps[] = {FILMPROP_PARENT,
                                  FILMPROP_TARGET_DC,
                                  FILMPROP_POSITION,
                                  FILMPROP_X,
                                  FILMPROP_Y,
                                  FILMPROP_SIZE,
                                  FILMPROP_WIDTH,
                                  FILMPROP_HEIGHT,
                                  FILMPROP_INSERT_BEFORE,
                                  FILMPROP_INSERT_AFTER,
                                  FILMPROP_IMAGE_DC,
                                  FILMPROP_ORIGIN,
                                  FILMPROP_ORIGIN_X,
                                  FILMPROP_ORIGIN_Y,
                                  FILMPROP_IMAGE_SIZE,
                                  FILMPROP_PIXELS,
                                  FILMPROP_ALPHA,
                                  FILMPROP_PIXEL_FORMAT,
                                  FILMPROP_MASK,
                                  FILMPROP_MASK_ORIGIN,
                                  FILMPROP_MASK_ORIGIN_X,
                                  FILMPROP_MASK_ORIGIN_Y,
                                  FILMPROP_MASK_SIZE,
                                  FILMPROP_TEXT,
                                  FILMPROP_TEXT_TOTAL,
                                  FILMPROP_TEXT_COUNT,
                                  FILMPROP_TEXT_FACE,
                                  FILMPROP_TEXT_HEIGHT,
                                  FILMPROP_TEXT_ADVANCE,
                                  FILMPROP_TEXT_LINE_ADVANCE,
                                  FILMPROP_TEXT_COLOR,
                                  FILMPROP_TEXT_WAIT,
                                  FILMPROP_TEXT_X,
                                  FILMPROP_TEXT_Y,
                                  FILMPROP_TEXT_POS,
                                  FILMPROP_OPACITY,
                                  FILMPROP_BRIGHTNESS,
                                  FILMPROP_SATURATION,
                                  FILMPROP_EFFECT_LEVEL,
                                  FILMPROP_EFFECT_PARAM1,
                                  FILMPROP_EFFECT_PARAM2,
                                  FILMPROP_EFFECT_PARAM3,
                                  FILMPROP_INVALIDATE_RECT,
                                  FILMPROP_HIGHLIGHT_RECT,
                                  FILMPROP_REDRAW_FUNCS,
                                  FILMPROP_UPDATES,
                                  FILMPROP_SOURCE_IMAGE,
                                  FILMPROP_SOURCE_MASK,
                                  FILMPROP_CELL_X,
                                  FILMPROP_CELL_Y,
                                  FILMPROP_BLEND_MODE,
                                  FILMPROP_TEXT_OUTLINE_WIDTH,
                                  FILMPROP_TEXT_OUTLINE_COLOR,
                                  FILMPROP_TEXT_SHADOW_OFFSET,
                                  FILMPROP_TEXT_SHADOW_COLOR,
                                  0x10003000,
                                  0x10003001,
                                  0x1000400C};

constexpr int32_t kFilmMethods[] = {FILMMETHOD_REDRAW_NOW,
                                    FILMMETHOD_CLEAR_IMAGE,
                                    FILMMETHOD_CLEAR_TEXT,
                                    FILMMETHOD_STOP_ACTIONS,
                                    FILMMETHOD_RESUME_ACTIONS,
                                    FILMMETHOD_COPY_PIXELS_TO,
                                    FILMMETHOD_COPY_ALPHA_TO,
                                    FILMMETHOD_COPY_MASK_TO,
                                    FILMMETHOD_COPY_SIZE_FROM,
                                    FILMMETHOD_MOVE_CHILDREN_TO,
                                    FILMMETHOD_FILL_ALPHA,
                                    FILMMETHOD_REFRESH,
                                    FILMMETHOD_FILL_PIXELS,
                                    FILMMETHOD_TRIM,
                                    FILMMETHOD_RESET_IMAGE_RECT,
                                    FILMMETHOD_STEP_CELL_X,
                                    FILMMETHOD_STEP_CELL_Y,
                                    FILMMETHOD_TINT,
                                    0x11000008};

// These go only to GetRedrawFuncs. FilmValue passes on whatever comes back, the result for the
// bare number included.
constexpr int32_t kEffects[] = {
    REDRAWFUNC_BLUR,           REDRAWFUNC_BLUR_STEP,  REDRAWFUNC_CROSSFADE, REDRAWFUNC_CROSSFADE_WORD,
    REDRAWFUNC_CROSSFADE_SIMD, REDRAWFUNC_FADE_LEVEL, REDRAWFUNC_MASK_WIPE, 0x12000007};

constexpr int32_t kActProps[] = {ACTPROP_START_INDEX, ACTPROP_POSITION, ACTPROP_ACTIVE, ACTPROP_TARGET,
                                 ACTPROP_TIME_SCALE,  ACTPROP_STATE,    0x20000006};

constexpr int32_t kActMethods[] = {ACTMETHOD_PLAY,        ACTMETHOD_STOP,    ACTMETHOD_FINISH,
                                   ACTMETHOD_RESUME,      ACTMETHOD_SUSPEND, ACTMETHOD_CLEAR_SCRIPT,
                                   ACTMETHOD_APPEND_WORD, 0x21000006};

// A script is built one word per step, so an opcode and its operands come from separate steps and
// may be cut short, mixed up or split by other calls.
constexpr int32_t kOpcodes[] = {ACTOP_WAIT,    ACTOP_JUMP,         ACTOP_LOOP,      ACTOP_END,
                                ACTOP_ANIM_TO, ACTOP_ANIM_PAIR_BY, ACTOP_TYPE_TEXT, ACTOP_CALL_METHOD,
                                ACTOP_STEP_X,  ACTOP_SET_TARGET};

// For these ids the value pointer is the text itself, not a pointer to a variable that holds it.
bool IsStringProp(int32_t prop) { return prop == FILMPROP_TEXT || prop == FILMPROP_TEXT_FACE; }

// These ids get a pointer to an intptr_t, which is wider than one int32_t on a 64-bit build.
// FilmValue handles FILMPROP_REDRAW_FUNCS before it asks here, so that id never receives a context
// handle.
bool IsAddressProp(int32_t prop) {
    return prop == FILMPROP_TARGET_DC || prop == FILMPROP_REDRAW_FUNCS || prop == FILMPROP_IMAGE_DC ||
           prop == FILMPROP_PIXELS || prop == FILMPROP_ALPHA || prop == FILMPROP_MASK;
}

// The host's device contexts: one live, one deleted and one never made.
struct Contexts {
    intptr_t live = QorCreateMemoryDc(64, 48);
    // Stays 0 until the first Replace, so up to then Pick can return 0 for this choice as well.
    intptr_t gone = 0;

    // Retires the live context but keeps its handle for Pick. With live = A and gone = 0, the
    // first call deletes 0 and A and leaves gone = A, live = B; the second deletes A once more,
    // then B. Each call thus also repeats the delete of a handle that is already dead, and a
    // display may still be aimed at the context that has just gone.
    void Replace() {
        QorDeleteDc(gone);
        gone = live;
        QorDeleteDc(gone);
        live = QorCreateMemoryDc(64, 48);
    }
    // One byte chooses between null, the deleted handle, an arbitrary number and the live handle;
    // the arbitrary number takes further input.
    intptr_t Pick(Bytes& in) {
        switch (in.U8() % 4) {
            case 0:
                return 0;
            case 1:
                return gone;
            case 2:
                return static_cast<intptr_t>(in.I32());
            default:
                return live;
        }
    }
};

// Byte values 0 to 249 pick a listed id; the last six, about 2 percent, use a raw input word as
// the id.
int32_t FilmProp(Bytes& in) { return in.U8() < 250 ? in.Pick(kFilmProps) : in.I32(); }

// A value for SetFilmProp laid out as the id reads it: a string for the
// string ids, a handle or a table address for the address ids, else a pair.
// Null now and then for all of them.
const void* FilmValue(Bytes& in, int32_t prop, Contexts& dcs, std::vector<char>& text, intptr_t& address,
                      int32_t (&pair)[2]) {
    // True for 32 of the 256 byte values. The other returns point into the caller's text, address
    // and pair, so those have to outlive the engine call that reads them.
    if (in.U8() % 8 == 0) return nullptr;
    if (IsStringProp(prop)) {
        // Gives 0 to 23 input bytes plus a terminator. The bytes may include zeros, which end the
        // string early, and double-byte characters cut in half.
        text.assign(in.U8() % 24, 0);
        for (char& c : text) c = static_cast<char>(in.U8());
        text.push_back(0);
        return text.data();
    }
    if (prop == FILMPROP_REDRAW_FUNCS) {
        // A pointer to a zero address is a different case from the null pointer returned above.
        // Unlike the handles, a table address is never a raw input number: it is 0 or what
        // GetRedrawFuncs returned.
        address = in.U8() % 4 == 0 ? 0 : reinterpret_cast<intptr_t>(GetRedrawFuncs(in.Pick(kEffects)));
        return &address;
    }
    if (IsAddressProp(prop)) {
        address = dcs.Pick(in);
        return &address;
    }
    // Both halves are filled whatever the id, so an id that reads one value takes the first and
    // one that reads two finds the second in place.
    pair[0] = in.Value();
    pair[1] = in.Value();
    return pair;
}

// Every read leaves the bytes past the widest value (a pair or an intptr_t) alone.
void Get(int32_t film, int32_t prop) {
    // The first two words are 8 bytes, room for a pair or a 64-bit intptr_t. The last two hold a
    // pattern that must survive the call, so a write that runs on into bytes 8 to 15 is caught.
    int32_t out[4] = {0, 0, 0x5A5A5A5A, 0x5A5A5A5A};
    GetFilmProp(film, prop, out);
    Check(out[2] == 0x5A5A5A5A && out[3] == 0x5A5A5A5A);
}

// BitBltMask into one of a live Film's planes, with clipping left to it.
void Capture(Bytes& in, Contexts& dcs) {
    static constexpr int32_t kPlanes[] = {FILMPROP_PIXELS, FILMPROP_ALPHA, FILMPROP_MASK};
    const int32_t film = in.Id(qorfuzz::kMaxFilms);
    intptr_t plane = 0;
    // A failed read or a zero address leaves nothing to copy into. The plane address is used
    // within this step and not kept, since later steps may resize or remove the Film.
    if (GetFilmProp(film, in.Pick(kPlanes), &plane) != 0 || plane == 0) return;
    const int32_t x = in.Value(), y = in.Value(), w = in.Value(), h = in.Value();
    BitBltMask(reinterpret_cast<PixelBuffer*>(plane), x, y, w, h, dcs.Pick(in), in.Value(), in.Value());
}

// Makes one step's calls. The first byte gives both the case, modulo 24, and the null flag in its
// top bit: 22 selects case 22 with the flag clear, and 142 (5 * 24 + 22) the same case with it
// set. A value is read for every case, even one that ignores it. Cases without a value pointer use
// the flag to choose between two calls.
void Step(Bytes& in, Contexts& dcs) {
    std::vector<char> text;
    intptr_t address = 0;
    int32_t pair[2] = {0, 0};
    const uint8_t op = in.U8();
    const bool none = (op & 0x80) != 0;  // the call's value pointer is null
    int32_t value = in.Value();
    // Points at value rather than at a copy, so the changes that cases 14, 15 and 20 make to value
    // later still reach the engine.
    const int32_t* v = none ? nullptr : &value;
    switch (op % 24) {
        case 0:
        case 1:
            AddFilm(in.U8() < 240 ? in.Pick(kTypes) : static_cast<uint32_t>(in.I32()));
            break;
        case 2:
            RemoveFilm(in.Id(qorfuzz::kMaxFilms));
            break;
        case 3:
            RemoveFilmChildren(in.U8() < 16 ? -1 : in.Id(qorfuzz::kMaxFilms));
            break;
        case 4:
        case 5:
        case 6: {
            // The id is decoded before the value because FilmValue lays the value out according to
            // it.
            const int32_t film = in.Id(qorfuzz::kMaxFilms), prop = FilmProp(in);
            SetFilmProp(film, prop, FilmValue(in, prop, dcs, text, address, pair));
            break;
        }
        case 7: {
            const int32_t film = in.Id(qorfuzz::kMaxFilms);
            if (none)
                GetFilmProp(film, FilmProp(in), nullptr);
            else
                Get(film, FilmProp(in));
            break;
        }
        case 8:
        case 9: {
            const int32_t film = in.Id(qorfuzz::kMaxFilms);
            // There is a single int32_t behind v, so a method that reads a wider argument would
            // need its own buffer before it joins kFilmMethods.
            CallFilmMethod(film, in.U8() < 250 ? in.Pick(kFilmMethods) : in.I32(), v);
            break;
        }
        case 10:
            AddAction();
            break;
        case 11:
            RemoveAction(in.Id(qorfuzz::kMaxActions));
            break;
        case 12:
            SetActProp(in.Id(qorfuzz::kMaxActions), in.U8() < 250 ? in.Pick(kActProps) : in.I32(), v);
            break;
        case 13: {
            // Action properties are read as one 32-bit word; the second word is the guard. With a
            // null pointer the guard is untouched and the check simply passes.
            int32_t out[2] = {0, 0x5A5A5A5A};
            GetActProp(in.Id(qorfuzz::kMaxActions), in.Pick(kActProps), none ? nullptr : out);
            Check(out[1] == 0x5A5A5A5A);
            break;
        }
        case 14:
        case 15: {
            const int32_t action = in.Id(qorfuzz::kMaxActions);
            // Half the time the word becomes a known opcode; otherwise it stays an arbitrary
            // number, which can serve as an operand or a bad opcode.
            if (in.U8() % 2) value = in.Pick(kOpcodes);
            // Half the byte values append directly, and the rest may still pick the append method
            // from the table, so scripts grow faster than they are played, stopped or cleared.
            CallActMethod(action, in.U8() < 128 ? ACTMETHOD_APPEND_WORD : in.Pick(kActMethods), v);
            break;
        }
        case 16:
            // This call takes a number, so the flag picks its range: any value, negative ones
            // included, or a multiple of 4 from 0 to 1020.
            ProgressAction(none ? value : in.U8() * 4);
            break;
        case 17:
            if (none)
                ExeQueue();
            else
                Redraw();
            break;
        case 18:
            Blt(in.Id(qorfuzz::kMaxFilms));
            WaitBlt();
            break;
        case 19:
            // Advances by 0 to 69 ms. At 30 frames a second a frame lasts about 33 ms, so a step
            // covers anything from no frame to two.
            QorAdvanceClock(in.U8() % 70);
            break;
        case 20: {  // engine properties; the text style ones are put back by every reset
            // Picks 0 to 19 are used as property ids as they are; 20 is mapped to the glyph
            // fallback id.
            const int32_t pick = static_cast<int32_t>(in.U8() % 21);
            const int32_t prop = pick == 20 ? QORPROP_GLYPH_FALLBACK : pick;
            // The text face is read as a string, so it must not be given v, which points at a
            // number. A null face still goes through the other branch.
            if (prop == QORPROP_TEXT_FACE && !none) {
                SetQORProp(prop, in.U8() % 2 ? "IPAGothic" : "\x82\x6c\x82\x72 nothing");
            } else {
                // The remainder keeps the sign, so 100 becomes 36 and -100 becomes -36: heights
                // stay within -63 to 63, small enough to draw quickly, with zero and negative ones
                // still tried.
                if (prop == QORPROP_TEXT_HEIGHT) value %= 64;
                SetQORProp(prop, v);
            }
            int32_t out = 0;
            GetQORProp(prop, none ? nullptr : &out);
            break;
        }
        case 21:
            Capture(in, dcs);
            break;
        case 22:
            if (none) {
                dcs.Replace();
            } else {  // the host draws into a Film's picture, or deletes its context
                intptr_t dc = 0;
                QorPixels pixels{};
                if (GetFilmProp(in.Id(qorfuzz::kMaxFilms), FILMPROP_IMAGE_DC, &dc) != 0) break;
                // An odd value draws and an even one deletes. The remainder of a negative odd
                // number is -1, which still counts as true. The low byte of the same value is the
                // fill, so it is never zero here.
                if (value % 2 && QorGetDcPixels(dc, &pixels) == 0 && pixels.bits)
                    std::memset(pixels.bits, value, static_cast<size_t>(pixels.stride) * pixels.height);
                else if (value % 2 == 0)
                    QorDeleteDc(dc);
            }
            break;
        default: {
            // One arbitrary number serves as frame rate, Film limit and event argument. The frame
            // rate can outlast this step, which is why the entry point sets it back to 30.
            const int32_t fps = in.Value();
            SetQORSetting(QORSETTING_FPS, &fps);
            SetQORSetting(QORSETTING_MAX_FILMS, &fps);  // refused while running
            RaiseQOREvent(value, fps, 0);
            AddActionScript(value);
            break;
        }
    }
}

}  // namespace

// libFuzzer calls this once per input in the same process, so anything left in the engine would
// leak into the next input and make a failure hard to reproduce.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qorfuzz::StartEngineOnce();
    // Built on the first call, after the engine has started, and kept for all later inputs;
    // Replace makes one context for each live one it retires.
    static Contexts dcs;
    Bytes in{data, size};
    // The lowest bit of the first byte fixes the redraw mode before any step: an even byte starts
    // with calls applied at once, an odd one with calls queued.
    const int32_t mode = in.U8() % 2;
    SetQORProp(QORPROP_AUTO_REDRAW, &mode);
    // The cap bounds the time a long input can take; bytes beyond the 256th step are ignored.
    for (int32_t steps = 0; !in.Empty() && steps < 256; ++steps) Step(in, dcs);

    // The default text style, the glyph fallback and the frame rate go back to
    // their start values.
    const int32_t fps = 30, cell = 24, white = 0xFFFFFF, zero = 0;
    // These settings belong to the engine and not to a Film, so removing the Films would not undo
    // what case 20 and the default case changed.
    SetQORSetting(QORSETTING_FPS, &fps);
    SetQORProp(QORPROP_TEXT_FACE, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
    for (int32_t prop : {QORPROP_TEXT_HEIGHT, QORPROP_TEXT_ADVANCE, QORPROP_TEXT_LINE_ADVANCE})
        SetQORProp(prop, &cell);
    SetQORProp(QORPROP_TEXT_COLOR, &white);
    SetQORProp(QORPROP_TEXT_WAIT, &zero);
    SetQORProp(QORPROP_GLYPH_FALLBACK, &zero);
    qorfuzz::ResetEngine();
    // Zero lets libFuzzer keep the input in its corpus if it reached new code.
    return 0;
}
