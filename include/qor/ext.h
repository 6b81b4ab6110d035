/*
 * ext.h -- QOR extensions: what the engine offers beyond its core interface.
 *
 * Everything here is opt-in. The ids below lie in blocks that the core
 * families of qor.h never use, and they go through the same exports
 * (SetQORSetting, SetQORProp, SetFilmProp, GetFilmProp, SetActProp, ...).
 * A host that never names one of them sees exactly what a host written
 * against qor.h alone sees: the same pixels, timing and notifications.
 *
 * ID BLOCKS
 *
 *   settings          0x20100 ..    (SetQORSetting)
 *   engine properties 0x100 ..      (SetQORProp / GetQORProp)
 *   Film properties   0x1000F000 .. (SetFilmProp / GetFilmProp)
 *                       0x1000F000  blend modes
 *                       0x1000F100  transforms (scale, rotation, flip)
 *                       0x1000F200  text layout (wrapping, outline, shadow, ruby)
 *   Film methods      0x110000F0 .. (SetFilmProp with a method id)
 *   script opcodes    0x20023000 .. (Action scripts)
 *
 * Each id is documented where it is declared: its value, its range and what
 * it redraws.
 */
#ifndef QOR_EXT_H
#define QOR_EXT_H

#include <stdint.h>

#include "qor/qor.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Settings                                                                  */
/* ------------------------------------------------------------------------ */

/* int32_t: threads that compose and present the displays, 1 to 64; default
 * 1, which starts no thread. With more, a large changed area is cut into
 * bands of rows that the threads compose (and copy to the device context)
 * at once, and the blurs and the mask wipe draw a large picture in bands
 * too; the pixels, the presented areas and the timing stay exactly
 * those of one thread, and small changes stay on one thread. May be set at
 * any time, also while running; it takes effect at the next redraw. Other
 * values fail with QORERR_PARAM and change nothing. Redraws nothing. */
#define QORSETTING_COMPOSE_THREADS 0x20100

/* ------------------------------------------------------------------------ */
/* Engine properties                                                         */
/* ------------------------------------------------------------------------ */

/* Glyphs for every character. Off after InitializeQOR: a character that the
 * text Film's face has no glyph for is skipped, as qor.h says (the pen still
 * advances). On (any nonzero value): such a character is drawn from another
 * installed face that has it, which fontconfig chooses by its character set
 * (Japanese faces first); the glyph is scaled to the Film's font height and
 * sits on its baseline. The choice is made once per character and kept until
 * the library is unloaded. No font ships with the engine: the faces are the
 * system's (on Debian, fonts-dejavu-core covers U+2211 and most symbols).
 * Characters already drawn stay as they are: a write draws and marks
 * nothing, and the switch acts on the next character drawn. Queued like the
 * other engine properties; readable. */
#define QORPROP_GLYPH_FALLBACK      0x100 /* rw int32: 0 off (the start value), else on */

/* ------------------------------------------------------------------------ */
/* Easing of the ANIM_* script steps                                         */
/* ------------------------------------------------------------------------ */

/* An easing word sets the curve of the next ANIM_* instruction of the same
 * Action (ACTOP_ANIM_TO, _PAIR_TO, _BY, _PAIR_BY), whatever lies between
 * them; that animation takes the curve and the Action is back to linear for
 * the one after. The curve maps the time done, 0..1, to the share of the
 * change applied; the last step always lands exactly on the end value,
 * leftover time passes on as usual, ACTMETHOD_FINISH jumps to the end, and a
 * pair moves both values along the one curve. Curves that overshoot (back,
 * elastic, and Bezier curves with y outside 0..1) pass the end value on the
 * way. The words take no time and draw nothing themselves.
 *
 * A curve or control point out of range stops the Action with
 * QORERR_SCRIPT, like an unknown opcode. */
#define ACTOP_EASE                  0x20023000 /* [curve] QOREASE_* for the next ANIM_* */
#define ACTOP_EASE_BEZIER           0x20023001 /* [x1, y1, x2, y2] a cubic Bezier from (0,0) to
                                                  (1,1) with these control points, in 1/1000
                                                  (CSS cubic-bezier(x1, y1, x2, y2) times 1000):
                                                  x1, x2 in 0..1000, y1, y2 in -10000..10000 */

/* Curves of ACTOP_EASE (operand 0..30). IN starts slowly, OUT ends slowly,
 * IN_OUT does both, each half a scaled copy of the IN curve. */
#define QOREASE_LINEAR              0  /* as without easing: the same values */
#define QOREASE_QUAD_IN             1  /* t^2 */
#define QOREASE_QUAD_OUT            2
#define QOREASE_QUAD_IN_OUT         3
#define QOREASE_CUBIC_IN            4  /* t^3 */
#define QOREASE_CUBIC_OUT           5
#define QOREASE_CUBIC_IN_OUT        6
#define QOREASE_QUART_IN            7  /* t^4 */
#define QOREASE_QUART_OUT           8
#define QOREASE_QUART_IN_OUT        9
#define QOREASE_QUINT_IN            10 /* t^5 */
#define QOREASE_QUINT_OUT           11
#define QOREASE_QUINT_IN_OUT        12
#define QOREASE_SINE_IN             13 /* 1 - cos(t pi / 2) */
#define QOREASE_SINE_OUT            14
#define QOREASE_SINE_IN_OUT         15
#define QOREASE_EXPO_IN             16 /* 2^(10 t - 10), 0 at t = 0 */
#define QOREASE_EXPO_OUT            17
#define QOREASE_EXPO_IN_OUT         18
#define QOREASE_CIRC_IN             19 /* 1 - sqrt(1 - t^2) */
#define QOREASE_CIRC_OUT            20
#define QOREASE_CIRC_IN_OUT         21
#define QOREASE_BACK_IN             22 /* 2.70158 t^3 - 1.70158 t^2: dips below 0 */
#define QOREASE_BACK_OUT            23 /* overshoots the end value by about 10% */
#define QOREASE_BACK_IN_OUT         24
#define QOREASE_ELASTIC_IN          25 /* a decaying spring, swinging past both ends */
#define QOREASE_ELASTIC_OUT         26
#define QOREASE_ELASTIC_IN_OUT      27
#define QOREASE_BOUNCE_IN           28 /* bounces off the start */
#define QOREASE_BOUNCE_OUT          29 /* bounces on the end value, never past it */
#define QOREASE_BOUNCE_IN_OUT       30

/* ------------------------------------------------------------------------ */
/* Blend modes                                                               */
/* ------------------------------------------------------------------------ */

/* How a Film's colour meets what lies under it in its parent. The mode gives
 * a colour B(s, d) per channel from the source byte s and the destination
 * byte d; that colour is then put down exactly as the normal blend puts down
 * s, weighted by the Film's alpha and opacity, in every kind of parent. Inside
 * a transparent group the mode acts on what the group holds so far, in
 * proportion to its coverage there, and the group is then composed normally.
 * The formulas are in docs/host-guide.md.
 *
 * It applies to images with and without alpha and to text Films (groups
 * too, as alpha images); colour-adjusting Films keep their copy. */
#define FILMPROP_BLEND_MODE         0x1000F000 /* rw int32: QORBLEND_*, QORBLEND_NORMAL after
                                                  AddFilm; a write recomposes the Film's area in
                                                  its parent. Another value fails with
                                                  QORERR_PARAM and changes nothing. */

/* Values of FILMPROP_BLEND_MODE, per channel, bytes 0..255: */
#define QORBLEND_NORMAL             0 /* s: the blend of qor.h */
#define QORBLEND_ADD                1 /* min(255, d + s): light */
#define QORBLEND_SUBTRACT           2 /* max(0, d - s) */
#define QORBLEND_MULTIPLY           3 /* s * d / 255, rounded: shadow */
#define QORBLEND_SCREEN             4 /* s + d - s * d / 255 */
#define QORBLEND_OVERLAY            5 /* d < 128: multiply by 2 d; else screen by 2 d - 255 */
#define QORBLEND_DARKEN             6 /* min(s, d) */
#define QORBLEND_LIGHTEN            7 /* max(s, d) */
#define QORBLEND_DIFFERENCE         8 /* |s - d| */

/* ------------------------------------------------------------------------ */
/* Transforms: scale, rotation, flip                                         */
/* ------------------------------------------------------------------------ */

/* A Film's picture (its image, or what its children compose into it) drawn
 * into its parent zoomed, rotated about an anchor and flipped. The parent
 * pixel whose centre is P shows the Film's own point
 *     u = A + M^-1 (P - (rect.left, rect.top) - A),
 * where A is the anchor and M = rotation * flip * scale; a point outside the
 * Film's picture is transparent. Positive angles turn clockwise on screen.
 * The Film covers, invalidates and is composed over the bounding box of its
 * transformed area, clipped to the parent as always, and changes inside it
 * reach the parent as such boxes. With scale 1, no rotation and no flip the
 * Film is drawn exactly as without these properties. A pure flip is an exact
 * mirror; quarter turns at scale 1 about a corner, or about the centre of a
 * Film whose width and height are both even or both odd, move pixels
 * without mixing them.
 *
 * Every Film type takes them except displays: a write to a display fails
 * with QORERR_FILM_INVALID and changes nothing. A value out of range fails
 * with QORERR_PARAM and changes nothing. A write recomposes the Film's area in
 * its parent before and after the change. All are int32 or pairs of int32, so
 * the ANIM_* steps (with easing) drive them. The formulas are in
 * docs/host-guide.md. */
#define QORSCALE_ONE                65536 /* scale 1 in the units of the scale ids */
#define FILMPROP_SCALE              0x1000F100 /* rw pair x, y: 1/65536 (QORSCALE_ONE = 1),
                                                  -16777216..16777216 (up to 256 times); a
                                                  negative scale mirrors, one below 1/4096 in
                                                  size draws nothing. 65536, 65536 after AddFilm */
#define FILMPROP_SCALE_X            0x1000F101 /* rw int32: the x of FILMPROP_SCALE */
#define FILMPROP_SCALE_Y            0x1000F102 /* rw int32: the y of FILMPROP_SCALE */
#define FILMPROP_ROTATION           0x1000F103 /* rw int32: 1/100 degree, clockwise, any value
                                                  (36000 is a full turn); 0 after AddFilm */
#define FILMPROP_ANCHOR             0x1000F104 /* rw pair x, y: the fixed point of scale,
                                                  rotation and flip, in 1/65536 of the Film's
                                                  width and height (0 = left or top edge, 65536 =
                                                  right or bottom edge), -16777216..16777216;
                                                  32768, 32768 (the centre) after AddFilm */
#define FILMPROP_FLIP               0x1000F105 /* rw int32: QORFLIP_* bits, 0 after AddFilm */
#define FILMPROP_FILTER             0x1000F106 /* rw int32: QORFILTER_*, QORFILTER_BILINEAR after
                                                  AddFilm */

/* Bits of FILMPROP_FLIP, mirrored about the anchor: */
#define QORFLIP_HORIZONTAL          1 /* left and right exchanged */
#define QORFLIP_VERTICAL            2 /* top and bottom exchanged */

/* Values of FILMPROP_FILTER: */
#define QORFILTER_BILINEAR          0 /* the four nearest pixels mixed: smooth zooms and turns */
#define QORFILTER_NEAREST           1 /* the one pixel under the point: pixel art */

/* ------------------------------------------------------------------------ */
/* Text layout: wrapping, outline, shadow, ruby                              */
/* ------------------------------------------------------------------------ */

/* The ids of this block (wrapping, ruby, outline and shadow) are read and
 * written on text Films only: on any other Film a write changes nothing and
 * a read gives no value. None of them draws or marks anything when written;
 * each shapes the characters the markup draws after the write.
 *
 * Automatic line wrapping. With it on, the markup interpreter breaks a line
 * before a character (or inline picture) that would cross the wrap width,
 * and the pen goes to the next line as a line feed takes it (x = 0, y +=
 * the line advance). A character crosses when its pen x plus the advance
 * passes the width. Japanese line-breaking rules hold:
 *   - no line starts with a closing bracket, a small kana, the prolonged
 *     sound mark, an iteration mark or 、。，．・：；？！゛゜‐～°′″℃％‰;
 *   - no line ends with an opening bracket;
 *   - a run of full-width letters and digits (a word) is not split;
 *   - a ruby group (below) is not split.
 * A character that may not start the line takes the character before it
 * along to the next line. The full-width space, and with QORWRAP_HANGING
 * the 、。，． also, may pass the edge instead. A run longer than a whole
 * line is broken where it crosses. Wrapping only moves the pen: the markup
 * codes keep their meaning, and typing order, FILMPROP_TEXT_TOTAL,
 * FILMPROP_TEXT_COUNT and the notifications are those of the same text
 * unwrapped. Lines are broken as the characters are drawn, so a change of
 * these properties applies from the next character on. These settings, and
 * those of ruby below, stay through FILMPROP_TEXT clears and the reset code. */
#define FILMPROP_TEXT_WRAP          0x1000F200 /* rw int32: QORWRAP_*, QORWRAP_NONE after AddFilm.
                                                  Another value fails with QORERR_PARAM. Text
                                                  Films only; draws nothing itself. */
#define FILMPROP_TEXT_WRAP_WIDTH    0x1000F201 /* rw int32: the width lines are wrapped at, in
                                                  Film pixels, 0 to 2^31 - 1; 0 (after AddFilm)
                                                  takes the Film's width. A negative value
                                                  fails with QORERR_PARAM. Draws nothing. */

/* Values of FILMPROP_TEXT_WRAP: */
#define QORWRAP_NONE                0 /* lines end only at line feeds and pen moves */
#define QORWRAP_ON                  1 /* wrap by the rules above */
#define QORWRAP_HANGING             2 /* the same, and 、。，． may hang past the edge */

/* Ruby: small text centred above a run of base characters. With
 * FILMPROP_TEXT_RUBY on, three markup codes that otherwise begin two-byte
 * characters read as a ruby group:
 *
 *     U base V ruby W        e.g. U 漢字 V かんじ W
 *
 * The base is ordinary markup, drawn and counted as usual. The ruby is
 * two-byte characters only; it is drawn in the ruby height, advance and
 * colour, centred over the base's advance, in the rows right above the base
 * cell: it takes that room out of the line above, so a line advance of at
 * least the font height plus the ruby height keeps the lines clear of each
 * other. The ruby does not move the pen and is not counted as display
 * units: it types together with its base, its characters appearing in
 * proportion as the base's do. It wears the text's outline and shadow
 * (below). A group must arrive in one piece of text. */
#define FILMPROP_TEXT_RUBY          0x1000F210 /* rw int32: 1 reads U, V and W as ruby codes, 0
                                                  (after AddFilm) as characters. Another value
                                                  fails with QORERR_PARAM. The text held is
                                                  counted anew for the codes it switches, and
                                                  an open group ends. Draws nothing. */
#define FILMPROP_TEXT_RUBY_HEIGHT   0x1000F211 /* rw int32: font height of the ruby, 1..1024,
                                                  12 after AddFilm; another value fails with
                                                  QORERR_PARAM. The face is the text's. Draws
                                                  nothing. */
#define FILMPROP_TEXT_RUBY_ADVANCE  0x1000F212 /* rw int32: pen advance between ruby
                                                  characters, any value (negative runs
                                                  leftward), 12 after AddFilm. Draws
                                                  nothing. */
#define FILMPROP_TEXT_RUBY_COLOR    0x1000F213 /* rw COLORREF: colour of the ruby;
                                                  QORRUBY_TEXT_COLOR (after AddFilm) takes the
                                                  text's colour at the group's U code. Any
                                                  value is taken. Draws nothing. */
#define QORRUBY_TEXT_COLOR          (-1)

/* Outline and drop shadow (0x1000F240 .. 0x1000F27F). Per text Film, for the
 * characters drawn after the write, like FILMPROP_TEXT_COLOR: the writes draw
 * and mark nothing, and the markup's reset code leaves them alone. On a Film
 * that is not a text Film a write changes nothing and a read gives no value.
 * A value out of range fails with QORERR_PARAM and changes nothing.
 *
 * The outline is the glyph grown by the width all round, built from the
 * glyph's outline (FreeType's stroker, round joins), anti-aliased. The shadow
 * is a copy of the outlined glyph (of the glyph when there is no outline) in
 * its own colour, moved by the offset. Both lie beneath the glyph and go into
 * the Film's planes with it, coverage into alpha and colour into pixels, so
 * opacity, alpha and the effects work on them as on plain text. A decorated
 * character is laid over what the planes hold (its outline reaches into the
 * neighbouring cells): what was drawn before covers the new outline and
 * shadow, and the new glyph covers everything. Its box, and the area it
 * redraws, grows by the outline and the shadow; the pen still advances by
 * FILMPROP_TEXT_ADVANCE, and the glyph is not cut at its cell. The outlines
 * of the hiragana are cached like their glyphs. With width 0 and offset
 * (0, 0), the values after AddFilm, characters are drawn exactly as without
 * these properties. A face of bitmaps only has no outline to grow: its
 * characters get no outline, their shadow still. */
#define FILMPROP_TEXT_OUTLINE_WIDTH 0x1000F240 /* rw int32: 0 (none) or 1..4 pixels */
#define FILMPROP_TEXT_OUTLINE_COLOR 0x1000F241 /* rw COLORREF, black after AddFilm */
#define FILMPROP_TEXT_SHADOW_OFFSET 0x1000F242 /* rw pair (dx, dy), each -64..64 pixels; (0, 0):
                                                  no shadow */
#define FILMPROP_TEXT_SHADOW_COLOR  0x1000F243 /* rw COLORREF, black after AddFilm */

#ifdef __cplusplus
}
#endif

#endif /* QOR_EXT_H */
