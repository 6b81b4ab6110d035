/*
 * qor.h -- public interface of QOR, a 2D display and animation engine.
 *
 * A host program loads libqor.so into its own process and drives it through
 * the 27 functions declared at the end of this file. Everything the engine
 * shows is built by those calls at run time; it reads no files and keeps
 * nothing between runs.
 *
 * THE MODEL
 *
 *   Films    Display objects, held in a fixed-size table and named by id (the
 *            table index; freed ids are reused lowest first). Films form a
 *            tree: a child is drawn inside its parent at its position, and
 *            later children lie on top of earlier ones. The roots that are
 *            shown are displays: each display owns a row of the display table
 *            and its changed area is copied to a device context the host
 *            names. Below a display, Films are images (with or without an
 *            alpha plane), colour-adjusting layers, transparent groups and
 *            text boxes that typeset Shift-JIS markup one character at a
 *            time. A Film's drawing can be handed to a transition effect
 *            (GetRedrawFuncs, FILMPROP_REDRAW_FUNCS).
 *
 *   Actions  Small scripts of 32-bit words (ACTOP_*), written word by word,
 *            that change one target Film's properties over time (moves,
 *            fades, sprite-sheet cells, text typing) and notify the host at
 *            loops, ends and text stops.
 *
 *   Frames   A worker thread produces frames at a fixed rate (30 per second
 *            unless QORSETTING_FPS says otherwise): it advances the Actions by
 *            the elapsed time, recomposes only the changed rectangles of each
 *            display, waits out the frame and presents the changed area.
 *
 * QUEUED AND IMMEDIATE CALLS
 *
 *   The getters (Get*Prop), the slot claims (AddFilm, AddAction),
 *   GetRedrawFuncs and BitBltMask act at once on the calling thread. Every
 *   other state change becomes a command in one queue; commands are applied
 *   strictly in arrival order, one drain (ExeQueue) at a time. A queuing call
 *   returns 0 once its command is queued: whether the change itself worked is
 *   not reported back to the caller.
 *
 *   Failure is -1. The code of the most recent failure (QORERR_*) is kept
 *   inside the library as a diagnostic record: no export returns it, a later
 *   success does not clear it, and only InitializeQOR resets it.
 *
 *   While the engine is stopped every export returns -1 at once, except
 *   InitializeQOR, TerminateQOR, SetQORSetting, RaiseQOREvent, ExeQueue,
 *   WaitBlt, GetRedrawFuncs, BitBltMask and the three no-op exports.
 *
 * TWO MODES, SWITCHED BY QORPROP_AUTO_REDRAW
 *
 *   0 (after start)  Every queuing call drains the queue on the caller's
 *                    thread, so its change has been applied when it returns.
 *                    The worker does not recompose: a display is recomposed
 *                    only when the host calls FILMMETHOD_REDRAW_NOW on it.
 *                    Presentation and Action progress still run every frame.
 *   non-zero         Queuing calls return at once; the worker applies the
 *                    host's commands, recomposes every display that needs it
 *                    and presents, once per frame.
 *   Redraw and Blt only queue, in either mode.
 *
 * VALUES
 *
 *   Ids are 32-bit constants whose high bits name their family. A value
 *   pointer designates one int32_t, a pair of int32_t (first, second), or a
 *   zero-terminated Shift-JIS string, as each id says below. Handles and
 *   addresses are pointer-sized: where an id carries one (marked "intptr_t"
 *   below), its value pointer designates an intptr_t. Everything else is
 *   32-bit integer arithmetic, wrap-around included.
 *
 *   Colours are 0x00BBGGRR (red in the low byte, see QOR_RGB). Weights are
 *   fractions of 256 (opacity 256 = opaque). Durations are milliseconds.
 *   Device contexts and notification windows are handles of the library's
 *   platform layer; hosts obtain them through <qor/host.h>.
 *
 * THREADS
 *
 *   Any host thread may call the exports. InitializeQOR and TerminateQOR must
 *   not overlap any other call. Queued work runs on whichever thread drains:
 *   the caller (mode 0) or the worker.
 */
#ifndef QOR_QOR_H
#define QOR_QOR_H

#include <stdint.h>

/* ------------------------------------------------------------------------ */
/* Export and exception macros                                               */
/* ------------------------------------------------------------------------ */

/* QOR_API marks the exports. The library defines QOR_BUILDING, which keeps
 * them visible under -fvisibility=hidden; hosts see a plain declaration. */
#ifndef QOR_API
#  if defined(QOR_BUILDING) && (defined(__GNUC__) || defined(__clang__))
#    define QOR_API __attribute__((visibility("default")))
#  else
#    define QOR_API
#  endif
#endif

/* Nothing throws across the interface: failures are -1, never exceptions. */
#ifndef QOR_NOEXCEPT
#  if defined(__cplusplus)
#    define QOR_NOEXCEPT noexcept
#  else
#    define QOR_NOEXCEPT
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Settings: SetQORSetting ids                                               */
/* ------------------------------------------------------------------------ */
/* Settings live from load to unload and survive any number of starts and
 * stops. The four sizing settings are accepted only while stopped and take
 * effect at the next InitializeQOR; fps, window and message may change while
 * running. Values are not range-checked when set. */

#define QORSETTING_MAX_FILMS        0x20002  /* Film table size; default 100 */
#define QORSETTING_MAX_DISPLAYS     0x20003  /* display table rows; default 1 */
#define QORSETTING_RESERVED         0x20004  /* stored only, nothing reads it; default 1000 */
#define QORSETTING_MAX_ACTIONS      0x20005  /* Action table size; default 100 */
#define QORSETTING_FPS              0x20006  /* frames per second; default 30. Frame interval is
                                                1000 / fps ms, or 33 ms when fps < 1 */
#define QORSETTING_NOTIFY_WINDOW    0x20007  /* intptr_t: window that receives notifications;
                                                default none (0), which switches them off */
#define QORSETTING_NOTIFY_MESSAGE   0x20008  /* message number of every notification; default 0 */

/* ------------------------------------------------------------------------ */
/* Engine properties: SetQORProp / GetQORProp ids                            */
/* ------------------------------------------------------------------------ */
/* Run-time switches of the engine as a whole; setting is queued. Only
 * QORPROP_AUTO_REDRAW can be read back. 9 and 10 are reset by every start;
 * 11 to 16 form the default text style, which survives stops and reaches a
 * text Film only when its markup runs the reset code 'A'. */

#define QORPROP_AUTO_REDRAW         9   /* int32: mode switch, 0 after start (see top of file); a
                                           null value pointer sets 0 */
#define QORPROP_MARKUP_IMAGE_FILM   10  /* int32 Film id supplying the markup's inline pictures
                                           (code 'M'); -1 after start; not validated */
#define QORPROP_TEXT_FACE           11  /* zero-terminated Shift-JIS face name; rebuilds the
                                           default font. Initially MS Gothic, Shift-JIS
                                           82 6C 82 72 20 83 53 83 56 83 62 83 4E */
#define QORPROP_TEXT_HEIGHT         12  /* int32 font cell height in pixels; default 24 */
#define QORPROP_TEXT_ADVANCE        13  /* int32 pen advance per character; default 24 */
#define QORPROP_TEXT_LINE_ADVANCE   14  /* int32 pen advance per line feed; default 24 */
#define QORPROP_TEXT_COLOR          15  /* colour 0x00BBGGRR; default 0xFFFFFF (white) */
#define QORPROP_TEXT_WAIT           16  /* int32 ms pause after each typed character; default 0 */

/* ------------------------------------------------------------------------ */
/* Film type words: AddFilm argument                                         */
/* ------------------------------------------------------------------------ */
/* A type word is FILMTYPE_BASE with flag bits in the low byte. The flags gate
 * which properties and methods apply; composition also recognises the whole
 * words below by value, so hosts should use those. */

#define FILMTYPE_BASE               0x10070000u /* fixed high part of every type word */

#define FILMTYPE_DISPLAY            0x01u /* root: takes a display row, presented to its device
                                             context */
#define FILMTYPE_IMAGE              0x02u /* image properties and plane-copy methods apply */
#define FILMTYPE_COLOR_ADJUST       0x08u /* brightness/saturation apply; as a parent it composes
                                             its children through their colour adjustment */
#define FILMTYPE_TEXT               0x10u /* text properties, text methods and markup apply */
#define FILMTYPE_ALPHA              0x40u /* has an alpha plane; its covered area follows its
                                             image */
#define FILMTYPE_TRANSPARENT        0x80u /* group: cleared to transparent where recomposed, and
                                             accumulates its children's alpha */

#define FILMTYPE_WORD_IMAGE             0x10070002u /* opaque image (IMAGE) */
#define FILMTYPE_WORD_DISPLAY           0x10070003u /* display (DISPLAY | IMAGE) */
#define FILMTYPE_WORD_ADJUST_IMAGE      0x1007000Au /* colour-adjusting image
                                                       (IMAGE | COLOR_ADJUST) */
#define FILMTYPE_WORD_ALPHA_IMAGE       0x10070042u /* image with alpha plane (IMAGE | ALPHA) */
#define FILMTYPE_WORD_TEXT              0x10070052u /* text box (IMAGE | TEXT | ALPHA) */
#define FILMTYPE_WORD_TRANSPARENT_GROUP 0x100700C2u /* transparent group
                                                       (IMAGE | ALPHA | TRANSPARENT) */

/* Format word of a Film's image (FILMPROP_PIXEL_FORMAT); the only one that
 * composition recognises, and the value every image starts with. */
#define PIXELFORMAT_DEFAULT         0x20000

/* ------------------------------------------------------------------------ */
/* Film properties: SetFilmProp / GetFilmProp ids                            */
/* ------------------------------------------------------------------------ */
/* Value layouts:
 *   int32     one int32_t. A null value pointer means "no value", which
 *             several properties use as their reset form.
 *   pair      two int32_t: value[0], value[1]. These are the ids 0x10000003,
 *             0x10000006, 0x10001003, 0x10001006, 0x10002003, 0x10002006,
 *             0x10003000, 0x10003001, 0x1000400B and the packed rectangles.
 *   packed    a pair holding a rectangle as unsigned 16-bit halves:
 *             value[0] = left | top << 16, value[1] = right | bottom << 16
 *             (QOR_PACK_XY). Ids 0x10008000 and 0x10008001.
 *   string    zero-terminated Shift-JIS string, copied when queued.
 *             Ids 0x10004000 and 0x10004003.
 *   film id   one int32_t naming another Film.
 *   intptr_t  a pointer-sized handle or address.
 * Access: rw, r (read-only), w (write-only); reading a write-only id or
 * writing a read-only one fails with QORERR_PARAM. A gate names the type
 * flag a Film needs: without it a write changes nothing (but still marks the
 * Film for redraw) and a read succeeds writing zero. Most writes redraw the
 * area the Film covers in its parent. */

/* Placement and tree */
#define FILMPROP_PARENT             0x10000001 /* rw film id: become the last child of that Film;
                                                  null or no such Film detaches (root). Read:
                                                  parent id or -1. A display stays a root: it
                                                  and INSERT_* refuse one (QORERR_PARAM) */
#define FILMPROP_TARGET_DC          0x10000002 /* w  intptr_t device context the display is
                                                  presented to; displays only (else
                                                  QORERR_FILM_INVALID) */
#define FILMPROP_POSITION           0x10000003 /* rw pair (x, y): left and top in the parent */
#define FILMPROP_X                  0x10000004 /* rw int32 left */
#define FILMPROP_Y                  0x10000005 /* rw int32 top */
#define FILMPROP_SIZE               0x10000006 /* rw pair (width, height) of the Film's frame */
#define FILMPROP_WIDTH              0x10000007 /* rw int32 */
#define FILMPROP_HEIGHT             0x10000008 /* rw int32 */
#define FILMPROP_INSERT_BEFORE      0x1000000A /* w  film id: become the sibling just before it;
                                                  null or no such Film detaches */
#define FILMPROP_INSERT_AFTER       0x1000000B /* w  film id: become the sibling just after it */

/* Image (gate IMAGE unless noted) */
#define FILMPROP_IMAGE_DC           0x10001001 /* r  intptr_t memory device context holding the
                                                  Film's own picture; the host may draw into it */
#define FILMPROP_ORIGIN             0x10001003 /* rw pair: image pixel shown at the Film's top-left
                                                  corner; scrolls the image under the frame */
#define FILMPROP_ORIGIN_X           0x10001004 /* rw int32 */
#define FILMPROP_ORIGIN_Y           0x10001005 /* rw int32 */
#define FILMPROP_IMAGE_SIZE         0x10001006 /* rw pair: reallocates the picture (black) and,
                                                  for ALPHA Films, the alpha plane (transparent) */
#define FILMPROP_PIXELS             0x10001010 /* r  intptr_t address of the Film's own colour
                                                  plane; it begins with a PixelBuffer */
#define FILMPROP_ALPHA              0x10001100 /* r  intptr_t address of the Film's own alpha
                                                  PixelBuffer; gate ALPHA */
#define FILMPROP_PIXEL_FORMAT       0x10002000 /* rw int32 format word, PIXELFORMAT_DEFAULT
                                                  initially */
#define FILMPROP_MASK               0x10002001 /* r  intptr_t address of the Film's own mask
                                                  PixelBuffer (rule image of
                                                  REDRAWFUNC_MASK_WIPE) */
#define FILMPROP_MASK_ORIGIN        0x10002003 /* rw pair; stored and reported only */
#define FILMPROP_MASK_ORIGIN_X      0x10002004 /* rw int32 */
#define FILMPROP_MASK_ORIGIN_Y      0x10002005 /* rw int32 */
#define FILMPROP_MASK_SIZE          0x10002006 /* rw pair: reallocates the mask; reads its
                                                  allocated size */
#define FILMPROP_IMAGE_MASK_SIZE    0x10003000 /* w  pair: image and mask size together; the
                                                  alpha plane is not resized. No gate */
#define FILMPROP_IMAGE_MASK_ORIGIN  0x10003001 /* w  pair: image and mask origin together. No
                                                  gate */

/* Text (gate TEXT) */
#define FILMPROP_TEXT               0x10004000 /* w  string: appended to the Film's markup (whole
                                                  units only); null clears text and pen, not the
                                                  pixels */
#define FILMPROP_TEXT_TOTAL         0x10004001 /* r  int32 display units in the text held */
#define FILMPROP_TEXT_COUNT         0x10004002 /* rw int32 display units shown; writing a larger
                                                  count draws up to it at once (never goes back) */
#define FILMPROP_TEXT_FACE          0x10004003 /* w  string: font face name; rebuilds the font */
#define FILMPROP_TEXT_HEIGHT        0x10004004 /* rw int32 font cell height; rebuilds the font.
                                                  Glyphs are rasterised at most 1024 tall */
#define FILMPROP_TEXT_ADVANCE       0x10004005 /* rw int32 pen advance per character */
#define FILMPROP_TEXT_LINE_ADVANCE  0x10004006 /* rw int32 pen advance per line feed */
#define FILMPROP_TEXT_COLOR         0x10004007 /* rw colour 0x00BBGGRR */
#define FILMPROP_TEXT_WAIT          0x10004008 /* rw int32 ms pause after each typed character */
#define FILMPROP_TEXT_X             0x10004009 /* rw int32 pen x (top-left of the next cell) */
#define FILMPROP_TEXT_Y             0x1000400A /* rw int32 pen y */
#define FILMPROP_TEXT_POS           0x1000400B /* rw pair (pen x, pen y) */

/* Composition and effects */
#define FILMPROP_OPACITY            0x10005000 /* rw int32: 256 opaque (initial), 0 not drawn */
#define FILMPROP_BRIGHTNESS         0x10005001 /* rw int32, 256 = unchanged, 128 initially; gate
                                                  COLOR_ADJUST */
#define FILMPROP_SATURATION         0x10005002 /* rw int32, 256 = unchanged, 128 initially; gate
                                                  COLOR_ADJUST */
#define FILMPROP_EFFECT_LEVEL       0x10005007 /* w  int32 soft-edge width of the mask wipe, set
                                                  on the wipe Film's child; 0 initially */
#define FILMPROP_EFFECT_PARAM1      0x10005010 /* rw int32 progress of a transition (0..256) */
#define FILMPROP_EFFECT_PARAM2      0x10005011 /* rw int32 row offset of REDRAWFUNC_FADE_LEVEL */
#define FILMPROP_EFFECT_PARAM3      0x10005012 /* rw int32, read by no effect */

/* Areas */
#define FILMPROP_INVALIDATE_RECT    0x10008000 /* w  packed rectangle, Film-local: recompose that
                                                  area in the parent (a display presents it
                                                  again) */
#define FILMPROP_HIGHLIGHT_RECT     0x10008001 /* w  packed rectangle shown inverted on the
                                                  display's output; empty switches it off.
                                                  Displays only */

/* Transition, freezing, source links, cells */
#define FILMPROP_REDRAW_FUNCS       0x10009000 /* w  intptr_t address of a RedrawFuncs table:
                                                  installs that effect; 0 or a null pointer
                                                  removes it */
#define FILMPROP_UPDATES            0x1000A000 /* w  int32: 0 or null freezes the Film: changes
                                                  below it stop there and it keeps its last
                                                  picture; non-zero lets changes climb
                                                  again, but the Film keeps its picture
                                                  until FILMPROP_REDRAW_FUNCS is removed */
#define FILMPROP_SOURCE_IMAGE       0x1000B000 /* w  film id whose picture and alpha this Film
                                                  shows; null goes back to its own. Gate IMAGE */
#define FILMPROP_SOURCE_MASK        0x1000B001 /* w  film id whose mask this Film links; null:
                                                  own */
#define FILMPROP_CELL_X             0x1000C001 /* rw int32 sprite-sheet column of Film-wide cells:
                                                  origin x = cell x width, wrapping (-1 is the
                                                  last cell) */
#define FILMPROP_CELL_Y             0x1000C002 /* rw int32 sprite-sheet row, as CELL_X */

/* ------------------------------------------------------------------------ */
/* Film methods: CallFilmMethod ids                                          */
/* ------------------------------------------------------------------------ */
/* One int32 argument (null reads as 0); "other" is the id of a second Film.
 * Unlisted ids do nothing and succeed. Methods that do not mark anything
 * reach the screen when the area is next recomposed, for instance after
 * FILMMETHOD_REFRESH. */

#define FILMMETHOD_REDRAW_NOW           0x11000002 /* recompose now if a child changed: how a
                                                      display is redrawn while
                                                      QORPROP_AUTO_REDRAW is 0 */
#define FILMMETHOD_CLEAR_IMAGE          0x11000003 /* black pixels, zero alpha, zero mask;
                                                      redraws */
#define FILMMETHOD_CLEAR_TEXT           0x11000004 /* text Films: clear planes and text; redraws */
#define FILMMETHOD_STOP_ACTIONS         0x11000005 /* ACTMETHOD_STOP on every Action targeting
                                                      the Film */
#define FILMMETHOD_RESUME_ACTIONS       0x11000006 /* ACTMETHOD_RESUME on every such Action */
#define FILMMETHOD_COPY_PIXELS_TO       0x11000007 /* other: copy this picture into other's (both
                                                      IMAGE) */
#define FILMMETHOD_COPY_ALPHA_TO        0x11000009 /* other: the same with the alpha planes */
#define FILMMETHOD_COPY_MASK_TO         0x11000010 /* other: the same with the mask planes */
#define FILMMETHOD_COPY_SIZE_FROM       0x11000011 /* other: take its size, then its image size */
#define FILMMETHOD_MOVE_CHILDREN_TO     0x11000012 /* other: all children move under it, beneath
                                                      its own */
#define FILMMETHOD_FILL_ALPHA           0x11000014 /* alpha byte: fill the alpha plane (ALPHA
                                                      Films) */
#define FILMMETHOD_REFRESH              0x11000015 /* no change; just redraw the Film's area */
#define FILMMETHOD_FILL_PIXELS          0x11000020 /* colour 0x00BBGGRR: fill the picture */
#define FILMMETHOD_TRIM                 0x11000025 /* ALPHA Films: crop to the non-transparent
                                                      content, keeping it in place through the
                                                      origin */
#define FILMMETHOD_RESET_IMAGE_RECT     0x11000026 /* content rectangle back to the whole image */
#define FILMMETHOD_STEP_CELL_X          0x11000030 /* step: move FILMPROP_CELL_X by step,
                                                      wrapping */
#define FILMMETHOD_STEP_CELL_Y          0x11000031 /* step: move FILMPROP_CELL_Y by step,
                                                      wrapping */
#define FILMMETHOD_TINT                 0x11000040 /* w << 24 | 0xRRGGBB (red high, unlike a
                                                      colour): each picture byte p becomes
                                                      (p * w + c * (256 - w)) >> 8 */

/* ------------------------------------------------------------------------ */
/* Transition effects: GetRedrawFuncs ids                                    */
/* ------------------------------------------------------------------------ */
/* Install by writing the returned table's address to FILMPROP_REDRAW_FUNCS,
 * then drive FILMPROP_EFFECT_PARAM1. The "new picture" is the first child's.
 * Each Film keeps its own effect state, so any number of Films may run effects
 * of the same family at once. GetRedrawFuncs returns a constant table of
 * each effect's own, the same for every call; writing a table's address to
 * FILMPROP_REDRAW_FUNCS copies its entries when the write is queued. */

#define REDRAWFUNC_BLUR             0x12000001 /* blur of the snapshot, PARAM1 / 16 iterations */
#define REDRAWFUNC_BLUR_STEP        0x12000002 /* one more blur iteration on every redraw */
#define REDRAWFUNC_CROSSFADE        0x12000003 /* old -> new as PARAM1 goes 256 -> 0; child must
                                                  have the same rectangle */
#define REDRAWFUNC_CROSSFADE_WORD   0x12000004 /* same picture, four bytes per step */
#define REDRAWFUNC_CROSSFADE_SIMD   0x12000005 /* same picture, eight bytes per step; no position
                                                  test */
#define REDRAWFUNC_FADE_LEVEL       0x12000006 /* child through black (0) .. unchanged (128) ..
                                                  white (256); PARAM2 = first child row shown */
#define REDRAWFUNC_MASK_WIPE        0x12000010 /* wipe guided by the child's mask; progress and
                                                  edge width are set on the child */

/* ------------------------------------------------------------------------ */
/* Action properties: SetActProp / GetActProp ids                            */
/* ------------------------------------------------------------------------ */

#define ACTPROP_START_INDEX         0x20000001 /* rw word index PLAY, LOOP and END go to; set
                                                  while stopped */
#define ACTPROP_POSITION            0x20000002 /* rw index of the next word to run; set while
                                                  stopped, and only inside the script */
#define ACTPROP_ACTIVE              0x20000003 /* rw flag kept for the host; the engine never
                                                  reads it */
#define ACTPROP_TARGET              0x20000004 /* rw film id the script acts on; binds the Action */
#define ACTPROP_TIME_SCALE          0x20000005 /* rw per-mille scale of every duration; 1000 = as
                                                  written */
#define ACTPROP_STATE               0x20000008 /* r  current ACTSTATE_* */

/* ------------------------------------------------------------------------ */
/* Action methods: CallActMethod ids                                         */
/* ------------------------------------------------------------------------ */
/* All but the last two need a bound Action (ACTPROP_TARGET set), else -1. */

#define ACTMETHOD_PLAY              0x21000001 /* play from the start index */
#define ACTMETHOD_STOP              0x21000002 /* stop; active = 0 */
#define ACTMETHOD_FINISH            0x21000003 /* playing: complete the current pass at once,
                                                  then stop */
#define ACTMETHOD_RESUME            0x21000004 /* play on from the current position */
#define ACTMETHOD_SUSPEND           0x21000005 /* stop, keeping active = 1 (used when its Film
                                                  goes) */
#define ACTMETHOD_CLEAR_SCRIPT      0x21000010 /* while stopped: empty the script and drop the
                                                  step it left pending */
#define ACTMETHOD_APPEND_WORD       0x21000011 /* while stopped: append *value as the next script
                                                  word */

/* ------------------------------------------------------------------------ */
/* Action states: ACTPROP_STATE values                                       */
/* ------------------------------------------------------------------------ */

#define ACTSTATE_STOPPED            0x20010000 /* not stepped */
#define ACTSTATE_PLAYING            0x20010001 /* stepped every frame */
#define ACTSTATE_ENDING             0x20010002 /* finishing: timed steps complete at once, the
                                                  next LOOP ends the Action */

/* ------------------------------------------------------------------------ */
/* Action script opcodes                                                     */
/* ------------------------------------------------------------------------ */
/* A script is opcode words, each followed by a fixed number of signed 32-bit
 * operands (listed in brackets). Durations are scaled by ACTPROP_TIME_SCALE.
 * Any word not listed here, in opcode position, stops the Action with
 * QORERR_SCRIPT. */

#define ACTOP_NOP                   0x20020000 /* [] nothing */
#define ACTOP_WAIT                  0x20020001 /* [ms] wait; -1 stops the Action here */
#define ACTOP_JUMP                  0x20020002 /* [index] continue at that word */
#define ACTOP_LOOP                  0x20020003 /* [] back to the start index,
                                                  QOREVENT_SCRIPT_LOOP; while ending acts as
                                                  ACTOP_END */
#define ACTOP_END                   0x20020004 /* [] stop, back to the start index,
                                                  QOREVENT_SCRIPT_END */
#define ACTOP_NOP_5                 0x20020005 /* [] accepted, no effect */
#define ACTOP_SET_TARGET            0x20020006 /* [film] retarget; takes effect at the next drain */
#define ACTOP_ANIM_TO               0x20021000 /* [prop, target, ms] animate an int32 property to
                                                  target; a property it cannot read stops
                                                  the Action */
#define ACTOP_ANIM_PAIR_TO          0x20021001 /* [prop, first, second, ms] animate a pair to
                                                  (first, second) */
#define ACTOP_ANIM_BY               0x20021006 /* [prop, change, ms] animate an int32 property by
                                                  change; where it cannot be read, nothing is
                                                  written and the time still passes */
#define ACTOP_ANIM_PAIR_BY          0x20021007 /* [prop, first, second, ms] animate a pair by
                                                  (first, second) */
#define ACTOP_NOP_2000              0x20022000 /* [] accepted, no effect */
#define ACTOP_STEP_X                0x20022001 /* [count] image origin x += count * Film width */
#define ACTOP_STEP_Y                0x20022002 /* [count] image origin y += count * Film height */
#define ACTOP_NOP_2003              0x20022003 /* [] accepted, no effect */
#define ACTOP_TYPE_TEXT             0x20022008 /* [] type the target's text at its own pace,
                                                  posting QOREVENT_TEXT_STOPPED at wait marks,
                                                  QOREVENT_TEXT_DONE at the end */
#define ACTOP_CALL_METHOD           0x20022010 /* [method, value] call a Film method on the
                                                  target */

/* ------------------------------------------------------------------------ */
/* Film attachment modes                                                     */
/* ------------------------------------------------------------------------ */
/* How the tree places a Film relative to another one. Hosts reach them
 * through FILMPROP_PARENT, FILMPROP_INSERT_AFTER and FILMPROP_INSERT_BEFORE;
 * listed here so every part of the library shares one definition. */

#define FILMATTACH_LAST_CHILD       0x10002 /* last (topmost) child of the other Film */
#define FILMATTACH_AFTER            0x10003 /* sibling just after the other Film */
#define FILMATTACH_BEFORE           0x10004 /* sibling just before the other Film */
#define FILMATTACH_DETACH           0x10005 /* a root */

/* ------------------------------------------------------------------------ */
/* Command kinds                                                             */
/* ------------------------------------------------------------------------ */
/* What a queued command does. Internal to the queue; public for tests and
 * diagnostics. */

#define CMD_BLT                     1  /* present the redrawn displays (worker, once a frame) */
#define CMD_REDRAW                  2  /* redraw pass: Redraw, worker */
#define CMD_PROGRESS                3  /* advance the Actions: ProgressAction, worker */
#define CMD_SET_QOR_PROP            10 /* SetQORProp */
#define CMD_SET_FILM_PROP           20 /* SetFilmProp, Blt */
#define CMD_CALL_FILM_METHOD        21 /* CallFilmMethod */
#define CMD_REMOVE_FILM             22 /* RemoveFilm */
#define CMD_REMOVE_FILM_CHILDREN    23 /* RemoveFilmChildren */
#define CMD_SET_ACT_PROP            30 /* SetActProp, ACTOP_SET_TARGET */
#define CMD_CALL_ACT_METHOD         31 /* CallActMethod */
#define CMD_REMOVE_ACTION           32 /* RemoveAction */

/* ------------------------------------------------------------------------ */
/* Notifications                                                             */
/* ------------------------------------------------------------------------ */
/* Posted (never sent) to QORSETTING_NOTIFY_WINDOW with message number
 * QORSETTING_NOTIFY_MESSAGE: wParam = code << 16 | (subject & 0xFFFF),
 * lParam = a 32-bit value. Nothing is posted while no window is set. */

#define QOREVENT_SCRIPT_LOOP        1  /* subject Action; value 0. A script looped */
#define QOREVENT_SCRIPT_END         2  /* subject Action; value 0. A script ended, Action stopped */
#define QOREVENT_TEXT_STOPPED       3  /* subject Film; value Action. Typing met a wait mark
                                          ('O') */
#define QOREVENT_MARKUP_P           4  /* subject Film; value the 8 hex digits after 'P' */
#define QOREVENT_MARKUP_Q           5  /* the same for 'Q' */
#define QOREVENT_MARKUP_R           6  /* the same for 'R' */
#define QOREVENT_TEXT_DONE          8  /* subject Film; value Action. All text shown, script goes
                                          on */
#define QOREVENT_MARKUP_S           9  /* the same for 'S' */
#define QOREVENT_MARKUP_T           16 /* the same for 'T' */

/* Split a notification's wParam. RaiseQOREvent posts a + b instead. */
#define QOR_EVENT_CODE(wParam)      ((int32_t)(((uint32_t)(wParam) >> 16) & 0xFFFFu))
#define QOR_EVENT_SUBJECT(wParam)   ((int32_t)((uint32_t)(wParam) & 0xFFFFu))

/* ------------------------------------------------------------------------ */
/* Last-error codes                                                          */
/* ------------------------------------------------------------------------ */
/* A diagnostic record: no engine export returns them. qor/host.h reads the
 * last one (QorLastError) and names them (QorErrorName). */

#define QORERR_NONE                 0     /* set by InitializeQOR */
#define QORERR_FILM_INVALID         (-1)  /* no live Film in that slot; display-only property on
                                             another Film */
#define QORERR_FILM_RANGE           (-2)  /* Film id out of range, or the Film table is full */
#define QORERR_ACTION_RANGE         (-11) /* Action id out of range */
#define QORERR_SCRIPT               (-12) /* unrecognised script opcode; the Action stopped */
#define QORERR_ACTION_INVALID       (-13) /* Action slot not in use */
#define QORERR_PARAM                (-21) /* unrecognised id, or a read/write the id does not
                                             allow */

/* ------------------------------------------------------------------------ */
/* Value helpers                                                             */
/* ------------------------------------------------------------------------ */

/* Colour 0x00BBGGRR from 8-bit channels. */
#define QOR_RGB(r, g, b) \
    ((int32_t)(((uint32_t)(r) & 0xFFu) | (((uint32_t)(g) & 0xFFu) << 8) | \
               (((uint32_t)(b) & 0xFFu) << 16)))

/* One half of a packed rectangle: x in bits 0-15, y in bits 16-31. */
#define QOR_PACK_XY(x, y) \
    ((int32_t)(((uint32_t)(x) & 0xFFFFu) | (((uint32_t)(y) & 0xFFFFu) << 16)))

/* ------------------------------------------------------------------------ */
/* Types                                                                     */
/* ------------------------------------------------------------------------ */

/* A Film as the library sees it; hosts only ever hold Film ids. */
typedef struct Film Film;

/* A plane of pixels: rows top-down, row 0 first. Colour planes hold 3 bytes
 * per pixel in the order blue, green, red, with rows rounded up to 4 bytes;
 * alpha and mask planes hold 1 byte per pixel (0 transparent, 255 opaque),
 * rows packed. FILMPROP_PIXELS, FILMPROP_ALPHA and FILMPROP_MASK return the
 * address of one; BitBltMask writes into one. The field order is part of the
 * interface. */
typedef struct PixelBuffer {
    int32_t  width;         /* pixels per row of the allocated plane */
    int32_t  height;        /* rows of the allocated plane */
    int32_t  clipWidth;     /* width that copies and fills are clipped to */
    int32_t  clipHeight;    /* height that copies and fills are clipped to */
    uint32_t stride;        /* bytes from one row to the next */
    uint8_t* bits;          /* pixel (0, 0); NULL when the plane has no memory */
    uint32_t bytesPerPixel; /* 3 colour, 1 alpha or mask, 0 never allocated */
} PixelBuffer;

/* A transition effect, as GetRedrawFuncs hands it out. Installing calls
 * attach (0 accepts, -1 refuses), then draw replaces the Film's redraw until
 * the effect is removed, which calls detach. */
typedef struct RedrawFuncs {
    int32_t (*attach)(struct Film* film);
    void    (*detach)(struct Film* film);
    int32_t (*draw)(struct Film* film);
} RedrawFuncs;

/* ------------------------------------------------------------------------ */
/* Lifecycle and settings                                                    */
/* ------------------------------------------------------------------------ */

/* Start the engine: allocate the tables with the current settings, set up
 * the queue and start the worker. Resets QORPROP_AUTO_REDRAW to 0 and the
 * last error to QORERR_NONE; takes at least 100 ms. 0, or -1 when already
 * running or start-up failed (nothing is left allocated). */
QOR_API int32_t InitializeQOR(void) QOR_NOEXCEPT;

/* Stop the worker, discard queued commands, destroy every Film and Action
 * and free the tables. Harmless when not running; returns 0. */
QOR_API int32_t TerminateQOR(void) QOR_NOEXCEPT;

/* Immediate. value must point to an int32_t (an intptr_t for
 * QORSETTING_NOTIFY_WINDOW). 0; -1 for an unknown id, or a sizing setting
 * while running. */
QOR_API int32_t SetQORSetting(int32_t settingId, const void* value) QOR_NOEXCEPT;

/* Immediate, also while stopped: post the notification message with
 * wParam = a + b and the given lParam, if a window is set. Returns 0. */
QOR_API int32_t RaiseQOREvent(int32_t a, int32_t b, int32_t lParam) QOR_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Engine properties                                                         */
/* ------------------------------------------------------------------------ */

/* Queued. value points to an int32_t, or to a string for QORPROP_TEXT_FACE;
 * NULL reads as 0. 0 once queued, -1 when not running. */
QOR_API int32_t SetQORProp(int32_t propId, const void* value) QOR_NOEXCEPT;

/* Immediate. Only QORPROP_AUTO_REDRAW is readable. 0, or -1 (not running,
 * NULL out, any other id). */
QOR_API int32_t GetQORProp(int32_t propId, int32_t* out) QOR_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Films                                                                     */
/* ------------------------------------------------------------------------ */

/* Immediate: create a Film of the given type word (FILMTYPE_WORD_*), a root
 * with no parent. Returns its id, or -1 (not running, table full, or no
 * free display row for a display). */
QOR_API int32_t AddFilm(uint32_t type) QOR_NOEXCEPT;

/* Queued: remove the Film; its Actions are suspended and its children stay
 * as roots. 0 once queued, -1 when not running. */
QOR_API int32_t RemoveFilm(int32_t film) QOR_NOEXCEPT;

/* Queued: remove the Film with all its descendants, deepest first; a
 * negative id removes every Film. 0 once queued, -1 when not running. */
QOR_API int32_t RemoveFilmChildren(int32_t film) QOR_NOEXCEPT;

/* Queued: set a FILMPROP_* property; value is read by the id's layout and
 * may be NULL ("no value"). 0 once queued, -1 when not running. */
QOR_API int32_t SetFilmProp(int32_t film, int32_t propId, const void* value) QOR_NOEXCEPT;

/* Immediate: read a FILMPROP_* property into out (an int32_t, a pair or an
 * intptr_t by the id's layout). 0, or -1 (not running, NULL out, no such
 * Film, id not readable). */
QOR_API int32_t GetFilmProp(int32_t film, int32_t propId, void* out) QOR_NOEXCEPT;

/* Queued: call a FILMMETHOD_* method with *value (NULL reads as 0). 0 once
 * queued, -1 when not running; the method's own result is not returned. */
QOR_API int32_t CallFilmMethod(int32_t film, int32_t methodId, const int32_t* value) QOR_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Actions                                                                   */
/* ------------------------------------------------------------------------ */

/* Immediate: claim a free Action slot with an empty script, stopped and
 * unbound. Returns its id, or -1 (not running, or no free slot). */
QOR_API int32_t AddAction(void) QOR_NOEXCEPT;

/* Queued: stop the Action and free its slot. 0 once queued, -1 when not
 * running. */
QOR_API int32_t RemoveAction(int32_t action) QOR_NOEXCEPT;

/* Queued: set an ACTPROP_* property to *value (NULL reads as 0). 0 once
 * queued, -1 when not running. */
QOR_API int32_t SetActProp(int32_t action, int32_t propId, const int32_t* value) QOR_NOEXCEPT;

/* Immediate: read an ACTPROP_* property into out. 0, or -1 (not running,
 * NULL out, no such Action, unknown id). */
QOR_API int32_t GetActProp(int32_t action, int32_t propId, int32_t* out) QOR_NOEXCEPT;

/* Queued: call an ACTMETHOD_* method; only ACTMETHOD_APPEND_WORD reads
 * *value. 0 once queued, -1 when not running. */
QOR_API int32_t CallActMethod(int32_t action, int32_t methodId, const int32_t* value) QOR_NOEXCEPT;

/* Queued: advance every playing Action by ms milliseconds. The worker calls
 * it once a frame; hosts may add time of their own. 0, or -1 when not
 * running or ms < 0. */
QOR_API int32_t ProgressAction(int32_t ms) QOR_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Frames and presentation                                                   */
/* ------------------------------------------------------------------------ */

/* Apply every queued command on the calling thread, then return. Returns at
 * once (0) when called from inside a drain. 0, or -1 when the engine was
 * never started or has been terminated. */
QOR_API int32_t ExeQueue(void) QOR_NOEXCEPT;

/* Queue a redraw pass without draining, in either mode. 0 once queued, -1
 * when not running. */
QOR_API int32_t Redraw(void) QOR_NOEXCEPT;

/* Queue, without draining, an update of the Film's whole area: recomposed in
 * its parent, or for a display presented whole again. 0, or -1 when not
 * running. */
QOR_API int32_t Blt(int32_t film) QOR_NOEXCEPT;

/* Wait until what was pending at the call has reached the device contexts:
 * the Commands queued before it applied, composed by the redraw pass that
 * follows and presented, and any display already drawn presented. In mode 0
 * the redraw pass composes nothing, so a change is waited for until that pass
 * has run (and a FILMMETHOD_REDRAW_NOW drawing until it is presented). A busy
 * host does not prolong the wait: later changes are not waited for. Returns
 * at once when nothing is pending, on a thread that is applying Commands (a
 * draw routine of RedrawFuncs), and when the engine stops. On the manual
 * clock it also returns, on a thread that moves the clock, when the worker
 * waits for time; other threads wait for the frame. Returns 0. */
QOR_API int32_t WaitBlt(void) QOR_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Utilities                                                                 */
/* ------------------------------------------------------------------------ */

/* Immediate, also while stopped, from any thread: the constant table of a
 * REDRAWFUNC_* effect, the same address and entries for every call, or NULL
 * for an unknown id. No call changes a table another caller holds. */
QOR_API const RedrawFuncs* GetRedrawFuncs(int32_t effectId) QOR_NOEXCEPT;

/* Immediate, also while stopped: capture width x height pixels from srcDc
 * and copy them, from (srcX, srcY) of the capture, to (dstX, dstY) of dst,
 * clipped. A 1-byte plane receives each pixel's blue byte. Returns 0. */
QOR_API int32_t BitBltMask(PixelBuffer* dst, int32_t dstX, int32_t dstY,
                           int32_t width, int32_t height, intptr_t srcDc,
                           int32_t srcX, int32_t srcY) QOR_NOEXCEPT;

/* Reserved entry points of the interface: they do nothing and return -1,
 * whether or not the engine runs. */
QOR_API int32_t AddActionScript(int32_t unused) QOR_NOEXCEPT;
QOR_API int32_t ClearActionTable(int32_t unused) QOR_NOEXCEPT;
QOR_API int32_t EndCommonActionTable(void) QOR_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QOR_QOR_H */
