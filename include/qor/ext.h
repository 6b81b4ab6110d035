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

/* Glyphs for every character. Off after InitializeQOR: a character that the
 * text Film's face has no glyph for is skipped, as qor.h says (the pen still
 * advances). On (any nonzero value): such a character is drawn from another
 * installed face that has it, which fontconfig chooses by its character set
 * (Japanese faces first); the glyph is scaled to the Film's font height and
 * sits on its baseline. The choice is made once per character and kept until
 * the library is unloaded. No font ships with the engine: the faces are the
 * system's (on Debian, fonts-dejavu-core covers U+2211 and most symbols).
 * Characters already drawn stay as they are; the switch acts on the next
 * character drawn. Queued like the other engine properties; readable. */
#define QORPROP_GLYPH_FALLBACK      0x100 /* rw int32: 0 off (the start value), else on */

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
