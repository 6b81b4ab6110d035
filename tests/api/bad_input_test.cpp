// What bad input gets, as one table: the call, the input, the result the
// call returns and the last error afterwards (queued calls are drained at
// once, so the handler's code is in place), with what else must hold. The
// same table is docs/bad-input.md: the test fails when the document and the
// table differ, and QOR_WRITE_BAD_INPUT_DOC=1 rewrites the document.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::GetInt;
using qortest::SetInt;
using qortest::SetPair;

// RunRow swaps this marker for the baseline code it stored before the row ran. The value 1 names
// no QORERR_ constant, as the QorErrorName row below checks, so it cannot be confused with a code
// a row really expects.
constexpr int32_t kUnchanged = 1;  // the last error stays what it was before the call

// Every row starts from this scene, rebuilt with the same ids each time.
constexpr int32_t kDisplay = 0;   // 32 x 32 display presenting to a memory device context
// The ids hold because AddFilm hands out the lowest free slot and BuildScene creates the Films in
// this order, asserting each id. A new Film in the scene shifts the ids after it and kFree with
// them.
constexpr int32_t kImage = 1;     // 8 x 8 opaque image, a root
constexpr int32_t kAlpha = 2;     // 8 x 8 alpha image under the display
constexpr int32_t kText = 3;      // 32 x 32 text box under the display
// Gives the tree rows a descendant: display 0, then kAlpha, then kChild, so moving kAlpha under
// kChild would close a loop.
constexpr int32_t kChild = 4;     // 4 x 4 alpha image under kAlpha
// The scene fills slots 0 to 4, so 5 serves both as an id that is in range but not live and as the
// id the next AddFilm returns.
constexpr int32_t kFree = 5;      // the lowest free Film slot
constexpr int32_t kAction = 0;    // Action bound to kText with an empty script
// In range but not live. The table-full row starts filling from here, and kMaxActions itself is
// the first id past the table.
constexpr int32_t kNoAction = 1;  // the lowest free Action slot
// Leaves three slots, 5 to 7, beyond the scene; the table-full row fills exactly these before the
// call it tests.
constexpr int32_t kMaxFilms = 8;
constexpr int32_t kMaxActions = 4;

// One line of the table, used twice: RunRow executes it and Document prints it. An aggregate, so a
// row with nothing further to verify leaves out the last initialiser and gets a check that passes.
struct Row {
    const char* call;
    const char* input;
    // What run must return. For a queued call that is 0 even when the handler later fails; the
    // failure then appears in error.
    int32_t result;
    int32_t error;  // QORERR_ code, or kUnchanged
    // Printed in the document and shown when check fails. Nothing compares this text with check,
    // so a change to one needs a look at the other.
    const char* holds;
    // Called once for each baseline, twice while the engine runs, each time on a fresh scene.
    // Anything it changes outside the scene, such as a counter or a setting, it has to reset
    // itself.
    std::function<int32_t()> run;
    // Called after the queue is drained and the last error has been compared, so it sees the
    // effect of queued calls and may itself store a code without upsetting the row.
    std::function<bool()> check = [] { return true; };
};

// Reads -1 for a root, which is how the rows tell a detached Film from one still in the tree.
int32_t Parent(int32_t film) { return GetInt(film, FILMPROP_PARENT); }

// Feeds the script one word per call and drops the results, so a refused word shows only in the
// last error or in the Action's state. The fixed 0 lets a row return it directly.
int32_t Append(int32_t action, std::initializer_list<int32_t> words) {
    for (int32_t w : words) CallActMethod(action, ACTMETHOD_APPEND_WORD, &w);
    return 0;
}

// Stays 0 when the read writes nothing; the InitializeQOR row counts on a live Action reading as
// something else.
int32_t State(int32_t action) {
    int32_t state = 0;
    GetActProp(action, ACTPROP_STATE, &state);
    return state;
}

// Starts at -1 so that a failed read cannot pass for position 0, which the ACTPROP_POSITION row
// expects.
int32_t Position(int32_t action) {
    int32_t position = -1;
    GetActProp(action, ACTPROP_POSITION, &position);
    return position;
}

// Runs a script on the scene's Action, whose script BuildScene leaves empty, so the first word
// given is position 0. Returns what ProgressAction returns: 0 means the progress was queued, and
// script errors come out when RunRow drains the queue.
int32_t Play(std::initializer_list<int32_t> words, int32_t ms) {
    Append(kAction, words);
    CallActMethod(kAction, ACTMETHOD_PLAY, nullptr);
    return ProgressAction(ms);
}

// At namespace scope because RedrawFuncs takes plain function pointers, which can carry no
// captured state.
int attached = 0;
// Counts the call, then returns 0 through the comma operator, so the set gets installed and a
// second install has something to be refused against.
int32_t CountAttach(Film*) { return ++attached, 0; }
// Fills the third entry of the tables below, so that a missing attach is what the first of them is
// refused for.
int32_t NoDraw(Film*) { return 0; }

// Built on the first call and shared by the test and the document, whose lines follow this order.
// Rows do not build on each other, since RunRow rebuilds the scene before each run; a row's
// position matters to the reader alone.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        // Lifecycle and settings
        {"InitializeQOR", "while running", -1, kUnchanged, "every Film and Action stays",
         [] { return InitializeQOR(); }, [] { return Parent(kChild) == kAlpha && State(kAction) != 0; }},
        {"SetQORSetting", "unknown id 0x20001", -1, QORERR_PARAM, "",
         [] {
             const int32_t v = 1;
             return SetQORSetting(0x20001, &v);
         }},
        {"SetQORSetting", "null value pointer", -1, QORERR_PARAM, "",
         [] { return SetQORSetting(QORSETTING_FPS, nullptr); }},
        {"SetQORSetting", "a table size while running", -1, kUnchanged, "the size applies to no start",
         [] {
             const int32_t v = 2;
             return SetQORSetting(QORSETTING_MAX_FILMS, &v);
         }},
        {"SetQORSetting", "QORSETTING_COMPOSE_THREADS 0 or 65, outside 1..64", -1, QORERR_PARAM, "",
         [] {
             // Two inputs share one row: the result is passed on when both calls agree, and a
             // disagreement yields 0, which fails against the expected -1.
             const int32_t none = 0, tooMany = 65;
             const int32_t first = SetQORSetting(QORSETTING_COMPOSE_THREADS, &none);
             return SetQORSetting(QORSETTING_COMPOSE_THREADS, &tooMany) == first ? first : 0;
         }},
        // Engine properties
        {"SetQORProp", "unknown id 17", 0, QORERR_PARAM, "",
         [] {
             // The result is 0 although the id is bad: the call is queued, and the handler stores
             // QORERR_PARAM when the queue is drained. SetQORSetting above acts at once and
             // returns -1 itself.
             const int32_t v = 1;
             return SetQORProp(17, &v);
         }},
        {"SetQORProp", "QORPROP_TEXT_FACE with a null pointer", 0, kUnchanged, "the default face stays",
         [] { return SetQORProp(QORPROP_TEXT_FACE, nullptr); }},
        {"GetQORProp", "any id but QORPROP_AUTO_REDRAW and QORPROP_GLYPH_FALLBACK", -1, QORERR_PARAM, "",
         [] {
             int32_t out = 0;
             return GetQORProp(QORPROP_MARKUP_IMAGE_FILM, &out);
         }},
        {"GetQORProp", "null out pointer", -1, kUnchanged, "",
         [] { return GetQORProp(QORPROP_AUTO_REDRAW, nullptr); }},
        // Films: ids and the table
        {"AddFilm", "the table full", -1, QORERR_FILM_RANGE, "no Film is made",
         [] {
             // Takes slots 5, 6 and 7, which fills the table of eight; the AddFilm after the loop
             // is the one under test.
             for (int32_t i = kFree; i < kMaxFilms; ++i) AddFilm(FILMTYPE_WORD_IMAGE);
             return AddFilm(FILMTYPE_WORD_IMAGE);
         }},
        {"AddFilm", "a display with no display row free", -1, kUnchanged, "no trace of the Film is left",
         [] {
             // The fixture allows two displays and the scene holds one. This call takes the second
             // row along with slot 5, so the next display finds a free Film slot but no display
             // row. The check then adds an image and expects slot 6, which proves that the failed
             // display gave its slot back.
             AddFilm(FILMTYPE_WORD_DISPLAY);
             return AddFilm(FILMTYPE_WORD_DISPLAY);
         },
         [] { return AddFilm(FILMTYPE_WORD_IMAGE) == kFree + 1; }},
        {"AddFilm", "a type word with no known flags (0)", kFree, kUnchanged,
         "a plain Film that draws nothing", [] { return AddFilm(0); }},
        {"RemoveFilm", "id past the table", 0, QORERR_FILM_RANGE, "", [] { return RemoveFilm(kMaxFilms); }},
        {"RemoveFilm", "free slot", 0, QORERR_FILM_INVALID, "", [] { return RemoveFilm(kFree); }},
        {"RemoveFilm", "a Film with children", 0, kUnchanged, "the children stay live, as roots",
         [] { return RemoveFilm(kAlpha); }, [] { return Parent(kChild) == -1; }},
        {"RemoveFilmChildren", "free slot", 0, QORERR_FILM_INVALID, "nothing is removed",
         [] { return RemoveFilmChildren(kFree); }, [] { return Parent(kChild) == kAlpha; }},
        {"SetFilmProp", "Film id -5", 0, QORERR_FILM_RANGE, "", [] { return SetInt(-5, FILMPROP_X, 1); }},
        {"SetFilmProp", "Film id INT_MAX", 0, QORERR_FILM_RANGE, "",
         [] { return SetInt(INT_MAX, FILMPROP_X, 1); }},
        {"GetFilmProp", "free slot", -1, QORERR_FILM_INVALID, "",
         [] {
             int32_t out[2];
             return GetFilmProp(kFree, FILMPROP_X, out);
         }},
        {"GetFilmProp", "null out pointer", -1, kUnchanged, "",
         [] { return GetFilmProp(kImage, FILMPROP_X, nullptr); }},
        // Film properties
        {"SetFilmProp", "unknown property id", 0, QORERR_PARAM, "",
         [] { return SetInt(kImage, 0x10000009, 1); }},
        {"SetFilmProp", "read-only id (FILMPROP_TEXT_TOTAL)", 0, QORERR_PARAM, "",
         [] { return SetInt(kText, FILMPROP_TEXT_TOTAL, 5); }},
        {"GetFilmProp", "write-only id (FILMPROP_INVALIDATE_RECT)", -1, QORERR_PARAM, "",
         [] {
             int32_t out[2];
             return GetFilmProp(kImage, FILMPROP_INVALIDATE_RECT, out);
         }},
        {"SetFilmProp", "null value for a pair (FILMPROP_POSITION)", 0, kUnchanged, "reads as (0, 0)",
         [] {
             // Sets a position other than zero first, so the X of 0 read by the check can come
             // from the null value alone and not from the starting state.
             SetPair(kImage, FILMPROP_POSITION, 5, 6);
             return SetFilmProp(kImage, FILMPROP_POSITION, nullptr);
         },
         [] { return GetInt(kImage, FILMPROP_X) == 0; }},
        {"SetFilmProp", "FILMPROP_TARGET_DC on a Film that is no display", 0, QORERR_FILM_INVALID, "",
         [] {
             const intptr_t dc = 1;
             return SetFilmProp(kImage, FILMPROP_TARGET_DC, &dc);
         }},
        {"SetFilmProp", "FILMPROP_TARGET_DC with a handle never made", 0, kUnchanged,
         "presentation copies nothing",
         [] {
             // Puts the unknown handle in place, then takes the whole way to presentation: a moved
             // child, a redraw at once and a step of the clock. The return of QorAdvanceClock is
             // the row's result.
             const intptr_t dc = 0x7fff1234;
             SetFilmProp(kDisplay, FILMPROP_TARGET_DC, &dc);
             SetInt(kAlpha, FILMPROP_X, 3);
             CallFilmMethod(kDisplay, FILMMETHOD_REDRAW_NOW, nullptr);
             return QorAdvanceClock(33);
         }},
        {"SetFilmProp", "FILMPROP_HIGHLIGHT_RECT on a Film that is no display", 0, QORERR_FILM_INVALID, "",
         [] { return SetPair(kAlpha, FILMPROP_HIGHLIGHT_RECT, 0, QOR_PACK_XY(4, 4)); }},
        {"SetFilmProp", "FILMPROP_IMAGE_SIZE beyond memory (INT_MAX x INT_MAX)", 0, kUnchanged,
         "the image has no pixels; composing and methods skip it",
         [] {
             // The product is about 4.6 * 10^18 pixels, which still fits a signed 64-bit integer;
             // at three bytes a pixel, about 1.4 * 10^19, it no longer does. The fill and the
             // redraw afterwards have to cope with a Film that kept its size but has no pixels.
             SetPair(kAlpha, FILMPROP_IMAGE_SIZE, INT_MAX, INT_MAX);
             const int32_t colour = 0xFF;
             CallFilmMethod(kAlpha, FILMMETHOD_FILL_PIXELS, &colour);
             return CallFilmMethod(kDisplay, FILMMETHOD_REDRAW_NOW, nullptr);
         }},
        {"SetFilmProp", "FILMPROP_IMAGE_SIZE negative (-5 x 10)", 0, kUnchanged, "as beyond memory",
         [] {
             // Negative in one direction only, so the product is -50. The redraw shows that
             // composing skips such an image as it does one that is too large.
             SetPair(kAlpha, FILMPROP_IMAGE_SIZE, -5, 10);
             return CallFilmMethod(kDisplay, FILMMETHOD_REDRAW_NOW, nullptr);
         }},
        {"SetFilmProp", "FILMPROP_SIZE at the edges of the 32-bit range", 0, kUnchanged,
         "composition clips to the planes",
         [] {
             // The right and bottom edges come to -2^31 + (2^31 - 1) = -1. The sum fits 32 bits,
             // and the rectangle ends just outside the display, so clipping leaves nothing of it.
             SetPair(kAlpha, FILMPROP_POSITION, INT_MIN, INT_MIN);
             SetPair(kAlpha, FILMPROP_SIZE, INT_MAX, INT_MAX);
             return CallFilmMethod(kDisplay, FILMMETHOD_REDRAW_NOW, nullptr);
         }},
        {"SetFilmProp", "FILMPROP_PARENT: the Film itself", 0, kUnchanged, "refused; the Film is a root",
         [] { return SetInt(kAlpha, FILMPROP_PARENT, kAlpha); }, [] { return Parent(kAlpha) == -1; }},
        {"SetFilmProp", "FILMPROP_PARENT: one of its descendants", 0, kUnchanged,
         "refused; the Film is a root and keeps its children",
         [] { return SetInt(kAlpha, FILMPROP_PARENT, kChild); },
         [] { return Parent(kAlpha) == -1 && Parent(kChild) == kAlpha; }},
        {"SetFilmProp", "FILMPROP_PARENT or FILMPROP_INSERT_* of a display", 0, QORERR_PARAM,
         "refused; the display stays a root and goes on being presented",
         [] {
             // Both requests would put the display inside its own tree, as kAlpha is its child.
             // The last error holds one code for the two calls, so the parents in the check are
             // what covers the first of them.
             SetInt(kDisplay, FILMPROP_INSERT_AFTER, kAlpha);
             return SetInt(kDisplay, FILMPROP_PARENT, kAlpha);
         },
         [] { return Parent(kDisplay) == -1 && Parent(kAlpha) == kDisplay; }},
        {"SetFilmProp", "FILMPROP_INSERT_AFTER a root", 0, kUnchanged, "the Film is left a root",
         [] { return SetInt(kAlpha, FILMPROP_INSERT_AFTER, kImage); }, [] { return Parent(kAlpha) == -1; }},
        {"SetFilmProp", "FILMPROP_SOURCE_IMAGE naming a free slot", 0, QORERR_FILM_INVALID, "the links stay",
         [] { return SetInt(kAlpha, FILMPROP_SOURCE_IMAGE, kFree); }},
        {"SetFilmProp", "the source of a link removed", 0, kUnchanged,
         "the link goes back to the Film's own planes",
         [] {
             // The links are made while kImage is live and the Film is removed afterwards; the
             // other way round the links themselves would be refused, as in the row above. The
             // redraw then composes kChild with its source gone.
             SetInt(kChild, FILMPROP_SOURCE_IMAGE, kImage);
             SetInt(kChild, FILMPROP_SOURCE_MASK, kImage);
             RemoveFilm(kImage);
             return CallFilmMethod(kDisplay, FILMMETHOD_REDRAW_NOW, nullptr);
         }},
        {"SetFilmProp", "FILMPROP_BLEND_MODE out of range (9)", 0, QORERR_PARAM, "the mode stays",
         [] { return SetInt(kAlpha, FILMPROP_BLEND_MODE, QORBLEND_DIFFERENCE + 1); },
         [] { return GetInt(kAlpha, FILMPROP_BLEND_MODE) == QORBLEND_NORMAL; }},
        {"SetFilmProp", "FILMPROP_ROTATION on a display", 0, QORERR_FILM_INVALID,
         "refused; displays are never transformed",
         [] { return SetInt(kDisplay, FILMPROP_ROTATION, 9000); },
         [] { return GetInt(kDisplay, FILMPROP_ROTATION) == 0; }},
        {"SetFilmProp", "FILMPROP_SCALE beyond 256 times", 0, QORERR_PARAM, "the scale stays",
         [] { return SetPair(kAlpha, FILMPROP_SCALE, 256 * QORSCALE_ONE + 1, QORSCALE_ONE); },
         [] { return GetInt(kAlpha, FILMPROP_SCALE) == QORSCALE_ONE; }},
        {"SetFilmProp", "FILMPROP_SCALE of 1/65536", 0, kUnchanged, "the Film draws and covers nothing",
         [] {
             // A scale is in units of 1/65536, so the 8-pixel Film shrinks to about 0.0001 pixel.
             // It counts as accepted input: the last error does not change.
             SetPair(kAlpha, FILMPROP_SCALE, 1, 1);
             return CallFilmMethod(kDisplay, FILMMETHOD_REDRAW_NOW, nullptr);
         }},
        {"SetFilmProp", "FILMPROP_SCALE 256 times, turned, at the edges of the 32-bit range", 0, kUnchanged,
         "composition clips to the planes",
         [] {
             // Combines the extremes: a side of 2^31 - 1 at 256 times is close to 2^39, far beyond
             // 32 bits, with one axis negative, the anchor far outside the Film and a rotation on
             // top. Composition has to clip the outcome without the intermediate values wrapping.
             SetPair(kAlpha, FILMPROP_POSITION, INT_MIN, INT_MIN);
             SetPair(kAlpha, FILMPROP_SIZE, INT_MAX, INT_MAX);
             SetPair(kAlpha, FILMPROP_SCALE, 256 * QORSCALE_ONE, -256 * QORSCALE_ONE);
             SetPair(kAlpha, FILMPROP_ANCHOR, -256 * QORSCALE_ONE, 256 * QORSCALE_ONE);
             SetInt(kAlpha, FILMPROP_ROTATION, 4500);
             return CallFilmMethod(kDisplay, FILMMETHOD_REDRAW_NOW, nullptr);
         }},
        {"SetFilmProp", "FILMPROP_TEXT_FACE with a null pointer", 0, kUnchanged, "the face stays",
         [] { return SetFilmProp(kText, FILMPROP_TEXT_FACE, nullptr); }},
        {"SetFilmProp", "FILMPROP_TEXT_HEIGHT beyond any font (1000000)", 0, kUnchanged,
         "no font; characters are counted but not drawn",
         [] {
             // The text is two characters of two bytes each. Both count towards the total although
             // no font exists to draw them.
             SetInt(kText, FILMPROP_TEXT_HEIGHT, 1000000);
             return SetFilmProp(kText, FILMPROP_TEXT, "\x82\xa0\x82\xa2");
         },
         [] { return GetInt(kText, FILMPROP_TEXT_TOTAL) == 2; }},
        {"SetFilmProp", "FILMPROP_TEXT_HEIGHT above the largest rasterised cell (4095)", 0, kUnchanged,
         "reads back 4095; each character is drawn as at 1024",
         [] {
             // The count comes after the text because it is limited to the units present. Showing
             // one unit is what takes the character through drawing at this height.
             SetInt(kText, FILMPROP_TEXT_HEIGHT, 4095);
             SetFilmProp(kText, FILMPROP_TEXT, "\x93\xfa");
             return SetInt(kText, FILMPROP_TEXT_COUNT, 1);
         },
         [] {
             return GetInt(kText, FILMPROP_TEXT_HEIGHT) == 4095 && GetInt(kText, FILMPROP_TEXT_COUNT) == 1;
         }},
        {"SetFilmProp", "FILMPROP_TEXT_COUNT beyond the text", 0, kUnchanged,
         "all units shown, reads the total",
         [] {
             // Two units are present, so INT_MAX is cut to 2. Set before the text, the count would
             // have had nothing to be measured against.
             SetFilmProp(kText, FILMPROP_TEXT, "\x82\xa0\x82\xa2");
             return SetInt(kText, FILMPROP_TEXT_COUNT, INT_MAX);
         },
         [] { return GetInt(kText, FILMPROP_TEXT_COUNT) == 2; }},
        {"SetFilmProp", "FILMPROP_TEXT_OUTLINE_WIDTH outside 0..4 (5)", 0, QORERR_PARAM, "the width stays",
         [] {
             // A valid width goes in first, so the check can tell a width that stayed at 2 from
             // one reset to its starting value or cut to the limit of 4.
             SetInt(kText, FILMPROP_TEXT_OUTLINE_WIDTH, 2);
             return SetInt(kText, FILMPROP_TEXT_OUTLINE_WIDTH, 5);
         },
         [] { return GetInt(kText, FILMPROP_TEXT_OUTLINE_WIDTH) == 2; }},
        {"SetFilmProp", "FILMPROP_TEXT_SHADOW_OFFSET with a value outside -64..64 (0, 65)", 0, QORERR_PARAM,
         "the offset stays", [] { return SetPair(kText, FILMPROP_TEXT_SHADOW_OFFSET, 0, 65); },
         [] {
             // Starts from values the offset does not have, so a read that writes nothing fails
             // the check. The pair is refused as a whole: its x of 0 was in range and only the 65
             // was not.
             int32_t offset[2] = {-1, -1};
             return GetFilmProp(kText, FILMPROP_TEXT_SHADOW_OFFSET, offset) == 0 && offset[0] == 0 &&
                    offset[1] == 0;
         }},
        {"SetFilmProp", "FILMPROP_TEXT cut inside a unit, the rest appended later", 0, kUnchanged,
         "the cut unit is not shown until whole",
         [] {
             // The literal is split because a hex escape takes in every hex digit that follows;
             // joined, \xa0D00 would be read as a single escape. The second call supplies 00FF,
             // which completes D0000FF, so the markup is one character, one colour code and one
             // more character. The code takes no unit of its own, hence a total of 2.
             SetFilmProp(kText, FILMPROP_TEXT,
                         "\x82\xa0"
                         "D00");
             // Asks for more units than exist while the code is still cut, so the incomplete part
             // is met by the display as well as by the later append.
             SetInt(kText, FILMPROP_TEXT_COUNT, 10);
             return SetFilmProp(kText, FILMPROP_TEXT, "00FF\x82\xa2");
         },
         [] { return GetInt(kText, FILMPROP_TEXT_TOTAL) == 2; }},
        {"SetFilmProp", "FILMPROP_TEXT_WRAP out of range (3)", 0, QORERR_PARAM, "wrapping stays as it was",
         [] { return SetInt(kText, FILMPROP_TEXT_WRAP, 3); },
         [] { return GetInt(kText, FILMPROP_TEXT_WRAP) == QORWRAP_NONE; }},
        {"SetFilmProp", "markup 'M' while QORPROP_MARKUP_IMAGE_FILM is -1", 0, QORERR_FILM_RANGE,
         "the unit is consumed and counted, nothing is drawn",
         [] {
             // The unit is M with its twelve digits, then one character: two units, and 10 is cut
             // to 2. BuildScene sets the markup image Film back to -1 before each run, which this
             // row depends on.
             SetFilmProp(kText, FILMPROP_TEXT, "M000000080008\x82\xa0");
             return SetInt(kText, FILMPROP_TEXT_COUNT, 10);
         },
         [] { return GetInt(kText, FILMPROP_TEXT_COUNT) == 2; }},
        {"SetFilmProp", "FILMPROP_REDRAW_FUNCS: a table without attach", 0, QORERR_PARAM, "nothing installed",
         [] {
             // Static because the property carries only the table's address, and the handler reads
             // it when RunRow drains the queue, after this lambda has returned.
             static const RedrawFuncs table{nullptr, nullptr, NoDraw};
             const intptr_t address = reinterpret_cast<intptr_t>(&table);
             return SetFilmProp(kAlpha, FILMPROP_REDRAW_FUNCS, &address);
         }},
        {"SetFilmProp", "FILMPROP_REDRAW_FUNCS: an effect whose attach refuses", 0, kUnchanged,
         "nothing installed",
         [] {
             const intptr_t address = reinterpret_cast<intptr_t>(GetRedrawFuncs(REDRAWFUNC_CROSSFADE));
             return SetFilmProp(kImage, FILMPROP_REDRAW_FUNCS, &address);  // no child to fade to
         }},
        {"SetFilmProp", "FILMPROP_REDRAW_FUNCS: a second install", 0, kUnchanged, "the first set stays",
         [] {
             // A complete table this time, static for the same reason as the one above.
             static const RedrawFuncs table{CountAttach, nullptr, NoDraw};
             const intptr_t address = reinterpret_cast<intptr_t>(&table);
             // The row runs once per baseline; without the reset the second run would end at 2 and
             // fail.
             attached = 0;
             SetFilmProp(kAlpha, FILMPROP_REDRAW_FUNCS, &address);
             return SetFilmProp(kAlpha, FILMPROP_REDRAW_FUNCS, &address);
         },
         [] { return attached == 1; }},
        // Film methods
        {"CallFilmMethod", "free slot", 0, QORERR_FILM_INVALID, "",
         [] { return CallFilmMethod(kFree, FILMMETHOD_REFRESH, nullptr); }},
        {"CallFilmMethod", "unknown method id", 0, kUnchanged, "nothing happens",
         [] { return CallFilmMethod(kImage, 0x11000008, nullptr); }},
        {"CallFilmMethod", "FILMMETHOD_COPY_PIXELS_TO with a null value", 0, kUnchanged, "nothing is copied",
         [] { return CallFilmMethod(kImage, FILMMETHOD_COPY_PIXELS_TO, nullptr); }},
        {"CallFilmMethod", "FILMMETHOD_COPY_PIXELS_TO a free slot", 0, QORERR_FILM_INVALID,
         "nothing is copied",
         [] {
             const int32_t other = kFree;
             return CallFilmMethod(kImage, FILMMETHOD_COPY_PIXELS_TO, &other);
         }},
        {"CallFilmMethod", "FILMMETHOD_MOVE_CHILDREN_TO the Film itself or a descendant", 0, kUnchanged,
         "refused; the tree stays",
         [] {
             // Two refusals in one row: kAlpha has a child to move, and both the Film itself and
             // that child are impossible places for it. The check on the tree covers the two calls
             // together.
             const int32_t self = kAlpha, below = kChild;
             CallFilmMethod(kAlpha, FILMMETHOD_MOVE_CHILDREN_TO, &self);
             return CallFilmMethod(kAlpha, FILMMETHOD_MOVE_CHILDREN_TO, &below);
         },
         [] { return Parent(kChild) == kAlpha && Parent(kAlpha) == kDisplay; }},
        {"CallFilmMethod", "FILMMETHOD_FILL_ALPHA on a Film without alpha", 0, kUnchanged, "nothing happens",
         [] {
             const int32_t opaque = 255;
             return CallFilmMethod(kImage, FILMMETHOD_FILL_ALPHA, &opaque);
         }},
        {"CallFilmMethod", "FILMMETHOD_TRIM with no alpha byte set", 0, kUnchanged,
         "the Film is left untouched", [] { return CallFilmMethod(kAlpha, FILMMETHOD_TRIM, nullptr); },
         [] {
             // Zeroes would fail the check if the read wrote nothing. 8 x 8 is the size from
             // BuildScene; a new alpha image has no alpha byte set, so there is no area to trim
             // to.
             int32_t size[2] = {0, 0};
             GetFilmProp(kAlpha, FILMPROP_IMAGE_SIZE, size);
             return size[0] == 8 && size[1] == 8 && GetInt(kAlpha, FILMPROP_ORIGIN_X) == 0;
         }},
        // Actions
        {"AddAction", "the table full", -1, kUnchanged, "",
         [] {
             // Slots 1 to 3 are taken, so the next call finds the table of four full. Unlike
             // AddFilm in the same position, it stores no code.
             for (int32_t i = kNoAction; i < kMaxActions; ++i) AddAction();
             return AddAction();
         }},
        {"RemoveAction", "id past the table", 0, QORERR_ACTION_RANGE, "",
         [] { return RemoveAction(kMaxActions); }},
        {"RemoveAction", "free slot", 0, QORERR_ACTION_INVALID, "", [] { return RemoveAction(kNoAction); }},
        {"SetActProp", "unknown property id", 0, QORERR_PARAM, "",
         [] {
             const int32_t v = 1;
             return SetActProp(kAction, 0x20000006, &v);
         }},
        {"SetActProp", "ACTPROP_POSITION outside the script", 0, kUnchanged, "ignored",
         [] {
             // The script now has one word, at position 0, so 1 is the first position outside it.
             // The check finds the Action still at 0.
             Append(kAction, {ACTOP_NOP});
             const int32_t v = 1;
             return SetActProp(kAction, ACTPROP_POSITION, &v);
         },
         [] { return Position(kAction) == 0; }},
        {"GetActProp", "unknown property id", -1, QORERR_PARAM, "",
         [] {
             int32_t out;
             return GetActProp(kAction, 0x20000006, &out);
         }},
        {"GetActProp", "null out pointer", -1, kUnchanged, "",
         [] { return GetActProp(kAction, ACTPROP_STATE, nullptr); }},
        {"CallActMethod", "ACTMETHOD_PLAY on an unbound Action", 0, kUnchanged, "it stays stopped",
         [] {
             // The id is known only inside this lambda, so the state is folded into the result, 0
             // for stopped and -1 otherwise, where other rows use check.
             const int32_t unbound = AddAction();
             CallActMethod(unbound, ACTMETHOD_PLAY, nullptr);
             return State(unbound) == ACTSTATE_STOPPED ? 0 : -1;
         }},
        {"CallActMethod", "ACTMETHOD_APPEND_WORD while playing", 0, kUnchanged, "the script is unchanged",
         [] {
             // Starts a wait of 1000 and progresses by 0, so the Action is in the middle of its
             // script when the extra word arrives.
             Play({ACTOP_WAIT, 1000, ACTOP_END}, 0);
             return Append(kAction, {ACTOP_NOP});
         },
         [] { return State(kAction) == ACTSTATE_PLAYING; }},
        {"ProgressAction", "negative time", -1, kUnchanged, "nothing queued",
         [] { return ProgressAction(-1); }},
        {"script", "an unrecognised opcode", 0, QORERR_SCRIPT, "the Action stops",
         [] { return Play({ACTSTATE_STOPPED}, 10); }, [] { return State(kAction) == ACTSTATE_STOPPED; }},
        {"script", "ACTOP_JUMP outside the script", 0, QORERR_SCRIPT, "the Action stops, as for a bad opcode",
         [] {
             // The script is two words long, which makes position 1000 far outside it.
             return Play({ACTOP_JUMP, 1000}, 10);
         },
         [] { return State(kAction) == ACTSTATE_STOPPED; }},
        {"script", "ACTOP_JUMP to itself (a cycle that takes no time)", 0, kUnchanged,
         "the progress call ends; the Action goes on at the next one",
         [] {
             // The jump leads back to its own word at position 0, so the script uses up no time
             // and could spin forever within one progress. The check expects the Action to be
             // playing still, not stopped as for an error.
             return Play({ACTOP_JUMP, 0}, 10);
         },
         [] { return State(kAction) == ACTSTATE_PLAYING; }},
        {"script", "an operand missing at the end", 0, QORERR_SCRIPT, "the Action stops",
         [] {
             // The instruction needs a property, a value and a duration; the script ends after the
             // property.
             return Play({ACTOP_ANIM_TO, FILMPROP_X}, 10);
         },
         [] { return State(kAction) == ACTSTATE_STOPPED; }},
        {"script", "ACTOP_EASE with an unknown curve", 0, QORERR_SCRIPT,
         "the Action stops, as for a bad opcode",
         [] {
             return Play({ACTOP_EASE, 31}, 10);
         },
         [] { return State(kAction) == ACTSTATE_STOPPED; }},
        {"script", "ACTOP_EASE_BEZIER with x outside 0..1000", 0, QORERR_SCRIPT,
         "the Action stops, as for a bad opcode",
         [] {
             // The operands go x, y, x, y for two control points. The first x is the one out of
             // range; the other three are acceptable.
             return Play({ACTOP_EASE_BEZIER, -1, 0, 500, 1000}, 10);
         },
         [] { return State(kAction) == ACTSTATE_STOPPED; }},
        {"script", "ACTOP_ANIM_TO of an unreadable property", 0, QORERR_PARAM, "the Action stops",
         [] {
             // Only 10 of the 100 have passed, so a stopped Action means the step failed when it
             // started, not that the script ran out.
             return Play({ACTOP_ANIM_TO, FILMPROP_INVALIDATE_RECT, 5, 100}, 10);
         },
         [] { return State(kAction) == ACTSTATE_STOPPED; }},
        {"script", "ACTOP_ANIM_BY of an unreadable property", 0, QORERR_PARAM,
         "nothing is written; the step takes its time and the script goes on",
         [] {
             // The contrast to the row above: the same code is stored, but after 10 of the 100 the
             // step is still running, so the Action is playing.
             return Play({ACTOP_ANIM_BY, FILMPROP_INVALIDATE_RECT, 5, 100, ACTOP_END}, 10);
         },
         [] { return State(kAction) == ACTSTATE_PLAYING; }},
        {"script", "the target Film removed while playing", 0, kUnchanged, "the Action is suspended",
         [] {
             // The wait has 990 left after the final progress, so the stopped state comes from the
             // loss of kText, the Action's target, and not from the end of the script.
             Play({ACTOP_WAIT, 1000, ACTOP_END}, 0);
             RemoveFilm(kText);
             return ProgressAction(10);
         },
         [] { return State(kAction) == ACTSTATE_STOPPED; }},
        // Utilities and host services
        {"GetRedrawFuncs", "unknown id", 0, kUnchanged, "NULL",
         [] { return GetRedrawFuncs(0x12000007) == nullptr ? 0 : -1; }},
        {"BitBltMask", "null plane, negative sizes or an unknown device context", 0, kUnchanged,
         "nothing is written",
         [] {
             // Filled with 7 so that a write of zeroes would show. Each of the three calls has one
             // fault: no plane, negative sizes, and an unknown device context with plane and size
             // in order. The results are joined with OR, so r is 0 only when all three are.
             uint8_t bits[4] = {7, 7, 7, 7};
             PixelBuffer plane{2, 2, 2, 2, 2, bits, 1};
             const int32_t r = BitBltMask(nullptr, 0, 0, 2, 2, 0, 0, 0) |
                               BitBltMask(&plane, 0, 0, -2, -2, 0, 0, 0) |
                               BitBltMask(&plane, 0, 0, 2, 2, 0x7fff1234, 0, 0);
             return r == 0 && bits[0] == 7 && bits[3] == 7 ? 0 : -1;
         }},
        {"Blt", "free slot", 0, QORERR_FILM_INVALID, "nothing is presented", [] { return Blt(kFree); }},
        {"QorCreateMemoryDc", "size not positive", 0, kUnchanged, "no handle",
         [] { return static_cast<int32_t>(QorCreateMemoryDc(-1, 5) | QorCreateMemoryDc(5, 0)); }},
        {"QorDeleteDc", "a handle deleted before", -1, kUnchanged, "",
         [] {
             // The first delete is valid and its result is dropped; the second one is the row's
             // result.
             const QorHandle dc = QorCreateMemoryDc(2, 2);
             QorDeleteDc(dc);
             return QorDeleteDc(dc);
         }},
        {"RaiseQOREvent", "the notification window's queue already full (QOR_WINDOW_QUEUE_LIMIT)", 0,
         kUnchanged, "the message is dropped and counted; the engine runs on",
         [] {
             // The window and the setting are not part of the scene, so the row makes them and
             // undoes them itself.
             const QorHandle window = QorCreateWindow();
             const intptr_t value = window, none = 0;
             SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value);
             int32_t result = 0;
             // Runs one time more than the limit, so exactly one message finds the queue full. The
             // results are joined with OR: one failing call would spoil the 0.
             for (int32_t i = 0; i <= QOR_WINDOW_QUEUE_LIMIT; ++i) result |= RaiseQOREvent(0, 0, i);
             // Read before the window is destroyed, since a destroyed window has no count to give
             // and returns -1.
             const bool counted = QorGetDroppedMessageCount(window) == 1;
             // The engine stops sending to the window before it is destroyed; BuildScene does not
             // touch this setting, so later rows would otherwise inherit a dead handle.
             SetQORSetting(QORSETTING_NOTIFY_WINDOW, &none);
             QorDestroyWindow(window);
             return counted ? result : -1;
         }},
        {"QorUtf8ToMarkup", "a character without a two-byte CP932 form, or broken UTF-8", -1, kUnchanged,
         "the error names the first fault and its byte offset; the output is an empty string",
         [] {
             // Starts as "x", so an empty string afterwards was written by the call.
             char out[8] = "x";
             QorTextError error{};
             // The euro sign follows two plain letters: byte offset 2, code point 0x20AC, and
             // CP932 has no form for it. The second text is broken UTF-8: C3 opens a two-byte
             // sequence, but the bracket is no continuation byte. A mismatch in either turns the
             // result into 0, which fails the row.
             const int32_t r = QorUtf8ToMarkup("ab\xe2\x82\xac", 0, out, sizeof out, &error);
             const bool named = error.reason == QORTEXT_NO_CP932 && error.offset == 2 &&
                                error.codePoint == 0x20AC && out[0] == '\0';
             return named && QorUtf8ToMarkup("\xc3(", 0, out, sizeof out, nullptr) == -1 ? r : 0;
         }},
        {"QorUtf8ToMarkup", "a null text, an unknown flag or a negative size", -1, kUnchanged,
         "QORTEXT_BAD_ARGUMENT",
         [] {
             // Joined with AND, the three results give -1 only if each of them is -1. Each call
             // has a single fault: the null text, the flag 8, the size of -1.
             char out[4];
             return QorUtf8ToMarkup(nullptr, 0, out, 4, nullptr) & QorUtf8ToMarkup("a", 8, out, 4, nullptr) &
                    QorUtf8ToMarkup("a", 0, out, -1, nullptr);
         }},
        {"QorErrorName, QorErrorDescription", "a code that is no QORERR_ constant", 0, kUnchanged,
         "\"QORERR_UNKNOWN\" and \"unknown error code\", never NULL",
         [] {
             // Wrapped in std::string to compare the characters, not the pointers. One small code
             // and the lowest possible one stand for all that have no constant.
             const bool named = std::string(QorErrorName(1)) == "QORERR_UNKNOWN" &&
                                std::string(QorErrorDescription(INT32_MIN)) == "unknown error code";
             return named ? 0 : -1;
         }},
        {"QorGetDroppedMessageCount", "an unknown or destroyed window", -1, kUnchanged, "",
         [] {
             const QorHandle window = QorCreateWindow();
             QorDestroyWindow(window);
             return static_cast<int32_t>(QorGetDroppedMessageCount(window) | QorGetDroppedMessageCount(0));
         }},
        {"AddActionScript, ClearActionTable, EndCommonActionTable", "any", -1, kUnchanged, "they do nothing",
         [] { return AddActionScript(0) & ClearActionTable(0) & EndCommonActionTable(); }},
    };
    return rows;
}

// The calls that refuse to run while the engine is stopped, and those that still do.
const std::vector<Row>& StoppedRows() {
    // Kept apart from Rows because RunRow treats them differently: no scene is built, as AddFilm
    // refuses to run, and one baseline is used.
    static const std::vector<Row> rows = {
        {"AddFilm, AddAction, SetFilmProp, GetFilmProp, Redraw, ProgressAction, ...", "engine stopped", -1,
         kUnchanged, "nothing is queued",
         [] {
             int32_t out[2];
             // Each call is one that returns something other than -1 when the engine runs and its
             // arguments are good.
             const int32_t r[] = {AddFilm(FILMTYPE_WORD_IMAGE),
                                  AddAction(),
                                  SetInt(0, FILMPROP_X, 1),
                                  GetFilmProp(0, FILMPROP_X, out),
                                  Redraw(),
                                  ProgressAction(1),
                                  RemoveFilm(0),
                                  SetQORProp(QORPROP_AUTO_REDRAW, nullptr),
                                  Blt(0)};
             // One call that does not refuse turns the result into 0 and fails the row; which of
             // them it was does not show in the message.
             for (int32_t v : r)
                 if (v != -1) return 0;
             return -1;
         }},
        {"ExeQueue", "engine stopped", -1, kUnchanged, "", [] { return ExeQueue(); }},
        {"WaitBlt, RaiseQOREvent, BitBltMask", "engine stopped", 0, kUnchanged, "they still work",
         [] { return WaitBlt() | RaiseQOREvent(1, 2, 3) | BitBltMask(nullptr, 0, 0, 1, 1, 0, 0, 0); }},
        {"TerminateQOR", "engine stopped, or twice", 0, kUnchanged, "",
         [] { return TerminateQOR() | TerminateQOR(); }},
        {"InitializeQOR", "QORSETTING_MAX_FILMS negative or beyond 2^20", -1, QORERR_NONE,
         "nothing is left allocated; the engine stays stopped",
         [] {
             // The settings are accepted while the engine is stopped, and the size is judged by
             // InitializeQOR. The expected error is QORERR_NONE although the baseline is
             // QORERR_PARAM, so even a failed start clears the last error.
             int32_t size = -1;
             SetQORSetting(QORSETTING_MAX_FILMS, &size);
             const int32_t negative = InitializeQOR();
             size = INT_MAX;
             SetQORSetting(QORSETTING_MAX_FILMS, &size);
             const int32_t huge = InitializeQOR();
             // The setting outlives the failed start, so the usual size is put back for whatever
             // starts the engine next.
             size = kMaxFilms;
             SetQORSetting(QORSETTING_MAX_FILMS, &size);
             // AddFilm is the probe for the engine's state: -1 means that it is still stopped.
             return negative == -1 && huge == -1 && AddFilm(FILMTYPE_WORD_IMAGE) == -1 ? -1 : 0;
         }},
    };
    return rows;
}

// The last-error cell of the document: the number and then the constant's name as code, or the
// plain word for a row that leaves the error alone.
std::string ErrorText(int32_t code) {
    if (code == kUnchanged) return "unchanged";
    return std::to_string(code) + " `" + QorErrorName(code) + "`";
}

// Builds the whole document as one string, used both to write the file and to compare with it. The
// heading and the introduction are compared too, so rewording them here also calls for a rewrite
// of the file. Needs no running engine: the rows are printed, not run.
std::string Document() {
    std::ostringstream doc;
    doc << "# What bad input gets\n\n"
           "Generated from the table in `tests/api/bad_input_test.cpp`, which checks every row against\n"
           "the library (`QOR_WRITE_BAD_INPUT_DOC=1` on that test rewrites this file). *Result* is what\n"
           "the call returns; queued calls return 0 once queued, and the handler's failure shows only in\n"
           "the last error (`QorLastError`), which no later success clears. \"script\" rows are Action\n"
           "scripts played by `ACTMETHOD_PLAY` and `ProgressAction`.\n\n"
           "| Call | Bad input | Result | Last error | What else holds |\n"
           "|---|---|---|---|---|\n";
    // The texts go in as they are, so a vertical bar or a line break in a row would split its cell
    // and spoil the Markdown table.
    auto print = [&](const Row& row) {
        doc << "| `" << row.call << "` | " << row.input << " | " << row.result << " | "
            << ErrorText(row.error) << " | " << row.holds << " |\n";
    };
    for (const Row& row : Rows()) print(row);
    for (const Row& row : StoppedRows()) print(row);
    return doc.str();
}

class BadInput : public qortest::EngineTest {
  protected:
    // Sets the sizes in the constructor, which GoogleTest runs before SetUp; once the engine runs
    // it refuses a table size. Two displays leave one row free beside the scene's display, as the
    // AddFilm row for displays requires.
    BadInput() {
        maxFilms = kMaxFilms;
        maxDisplays = 2;
        maxActions = kMaxActions;
    }

    // Brings the engine to the same starting point whatever the previous row left behind. Returns
    // void because the ASSERT_ macros need that. The cleaning comes first: the fixed ids come out
    // only if all slots are free.
    void BuildScene() {
        // -1 is the parent that roots report, so this removes the roots and everything below them.
        RemoveFilmChildren(-1);
        // Goes through all slots, live or not. A free one stores an error code, which does no harm
        // because RunRow calls Baseline afterwards.
        for (int32_t i = 0; i < kMaxActions; ++i) RemoveAction(i);
        const int32_t none = -1;
        // An engine property, not part of any Film, so removing the Films does not reset it.
        SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &none);
        ASSERT_EQ(qortest::MakeDisplay(32, 32).film, kDisplay);
        ASSERT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), kImage);
        ASSERT_EQ(AddFilm(FILMTYPE_WORD_ALPHA_IMAGE), kAlpha);
        ASSERT_EQ(AddFilm(FILMTYPE_WORD_TEXT), kText);
        ASSERT_EQ(AddFilm(FILMTYPE_WORD_ALPHA_IMAGE), kChild);
        // The text box and kChild have sizes of their own and are set below.
        for (int32_t film : {kImage, kAlpha}) {
            SetPair(film, FILMPROP_SIZE, 8, 8);
            SetPair(film, FILMPROP_IMAGE_SIZE, 8, 8);
        }
        SetPair(kText, FILMPROP_SIZE, 32, 32);
        SetPair(kText, FILMPROP_IMAGE_SIZE, 32, 32);
        SetPair(kChild, FILMPROP_SIZE, 4, 4);
        SetPair(kChild, FILMPROP_IMAGE_SIZE, 4, 4);
        // Set once all the Films exist. kImage gets no parent, which gives the rows a root that is
        // not a display.
        SetInt(kAlpha, FILMPROP_PARENT, kDisplay);
        SetInt(kText, FILMPROP_PARENT, kDisplay);
        SetInt(kChild, FILMPROP_PARENT, kAlpha);
        ASSERT_EQ(AddAction(), kAction);
        // The Action drives the text box, so a row can remove its target without breaking up the
        // tree of kAlpha and kChild.
        const int32_t target = kText;
        SetActProp(kAction, ACTPROP_TARGET, &target);
    }

    // Leaves a known code in the last error. While stopped only a setting
    // can fail with a code.
    static void Baseline(int32_t code) {
        // Room for a pair, though the reads below fail on their ids.
        int32_t out[2];
        // Each code comes from a real failing call. The ids are 9 and 13, well past the tables;
        // the last branch uses a setting id that does not exist and serves QORERR_PARAM alone.
        if (code == QORERR_ACTION_RANGE)
            GetActProp(kMaxActions + 5, ACTPROP_STATE, out);
        else if (code == QORERR_FILM_RANGE)
            GetFilmProp(kMaxFilms + 5, FILMPROP_X, out);
        else
            SetQORSetting(0x20001, out);
        // Stops here if the code did not arrive, since a comparison with a baseline that was never
        // stored would prove nothing.
        ASSERT_EQ(QorLastError(), code);
    }

    // Running, twice from two different last errors, so that "unchanged"
    // cannot pass by a row storing the code that happened to be there.
    void RunRow(const Row& row, bool running) {
        SCOPED_TRACE(std::string(row.call) + ": " + row.input);
        // Two codes also help rows that expect one of them. A row expecting QORERR_FILM_RANGE
        // would pass over that baseline without storing anything, but it fails over
        // QORERR_ACTION_RANGE.
        const std::vector<int32_t> baselines =
            running ? std::vector<int32_t>{QORERR_ACTION_RANGE, QORERR_FILM_RANGE}
                    : std::vector<int32_t>{QORERR_PARAM};
        for (int32_t baseline : baselines) {
            // Comes before Baseline, because building the scene can itself change the last error.
            if (running) BuildScene();
            Baseline(baseline);
            // The order counts from here on: the call, the drain that lets the handlers run, the
            // last error, and then check, whose own reads could store a new code.
            EXPECT_EQ(row.run(), row.result);
            // With the engine stopped this returns -1 and leaves the last error alone, as a row in
            // StoppedRows confirms, so both kinds of rows can share the step.
            ExeQueue();
            EXPECT_EQ(QorLastError(), row.error == kUnchanged ? baseline : row.error);
            EXPECT_TRUE(row.check()) << row.holds;
        }
    }
};

// All rows run in one engine, so anything outside the scene carries over from row to row. A
// failure names its row through the trace, and the loop goes on to the next.
TEST_F(BadInput, EveryRowGetsItsResult) {
    for (const Row& row : Rows()) RunRow(row, true);
}

TEST_F(BadInput, EveryRowGetsItsResultWhileStopped) {
    // Builds the scene before stopping, so the id 0 used by the rows belonged to a live Film and
    // the refusals come from the stopped engine.
    BuildScene();
    ASSERT_EQ(TerminateQOR(), 0);
    for (const Row& row : StoppedRows()) RunRow(row, false);
}

// A plain TEST without the fixture, as neither the document nor the comparison needs an engine.
TEST(BadInputDocument, MatchesTheTable) {
    // Found from the place of this source file: up from tests/api to the root and down into docs.
    // The source tree therefore has to be there when the test runs.
    const auto path = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "docs" / "bad-input.md";
    // Asks only whether the variable exists, so a value of 0 rewrites the file as well.
    if (std::getenv("QOR_WRITE_BAD_INPUT_DOC")) {
        // The stream is a temporary, closed at the end of the statement, so the text is on file
        // before it is read back below.
        std::ofstream(path) << Document();
    }
    // A file that cannot be opened leaves the text empty, and the comparison then fails with the
    // path in its message.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), Document()) << path << " differs from the table; rerun this test with "
                                      << "QOR_WRITE_BAD_INPUT_DOC=1 to rewrite it";
}

}  // namespace
