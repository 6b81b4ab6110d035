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

#ifdef __cplusplus
}
#endif

#endif /* QOR_EXT_H */
