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
 * at once; the pixels, the presented areas and the timing stay exactly
 * those of one thread, and small changes stay on one thread. May be set at
 * any time, also while running; it takes effect at the next redraw. Other
 * values fail with QORERR_PARAM and change nothing. Redraws nothing. */
#define QORSETTING_COMPOSE_THREADS 0x20100

/* ------------------------------------------------------------------------ */
/* Engine properties                                                         */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Easing of the ANIM_* script steps                                         */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Blend modes                                                               */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Transforms: scale, rotation, flip                                         */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Text layout: wrapping, outline, shadow, ruby                              */
/* ------------------------------------------------------------------------ */

/* Automatic line wrapping. With it on, the markup interpreter breaks a line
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
                                                  Film pixels; 0 (after AddFilm) takes the
                                                  Film's width. A negative value fails with
                                                  QORERR_PARAM. */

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
 * proportion as the base's do. A group must arrive in one piece of text. */
#define FILMPROP_TEXT_RUBY          0x1000F210 /* rw int32: 1 reads U, V and W as ruby codes, 0
                                                  (after AddFilm) as characters. Another value
                                                  fails with QORERR_PARAM. The text held is
                                                  counted anew for the codes it switches. */
#define FILMPROP_TEXT_RUBY_HEIGHT   0x1000F211 /* rw int32: font height of the ruby, 1..1024,
                                                  12 after AddFilm; another value fails with
                                                  QORERR_PARAM. The face is the text's. */
#define FILMPROP_TEXT_RUBY_ADVANCE  0x1000F212 /* rw int32: pen advance between ruby
                                                  characters, 12 after AddFilm. */
#define FILMPROP_TEXT_RUBY_COLOR    0x1000F213 /* rw COLORREF: colour of the ruby;
                                                  QORRUBY_TEXT_COLOR (after AddFilm) takes the
                                                  text's colour at the base. */
#define QORRUBY_TEXT_COLOR          (-1)

#ifdef __cplusplus
}
#endif

#endif /* QOR_EXT_H */
