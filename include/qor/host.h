/*
 * QOR host services for Linux.
 *
 * The engine writes its frames into device contexts and posts its notifications
 * to windows that the host owns. On Linux these are the library's own objects,
 * reached through the handles below: a host creates them here, passes their
 * handles to the engine (FILMPROP_TARGET_DC, QORSETTING_NOTIFY_WINDOW, BitBltMask)
 * as intptr_t values, and reads the results back here.
 *
 * The clock that times the frames can be switched to a manual clock that only
 * moves when the host advances it; the frame cycle then runs in lock-step with
 * it, which makes rendering frame-exact and tests deterministic.
 *
 * Every function here is thread-safe. Handles are never reused: a handle that
 * was deleted, or one that was never created, is refused rather than followed.
 */
#ifndef QOR_HOST_H
#define QOR_HOST_H

#include <stdint.h>

#include "qor/qor.h"

/* The version of these headers. The build reads the three numbers from here,
   so the library, its package files and the headers always agree. */
#define QOR_VERSION_MAJOR 0
#define QOR_VERSION_MINOR 1
#define QOR_VERSION_PATCH 0
#define QOR_VERSION (QOR_VERSION_MAJOR * 10000 + QOR_VERSION_MINOR * 100 + QOR_VERSION_PATCH)

#ifdef __cplusplus
extern "C" {
#endif

/* A handle of a device context or a window; 0 is none. */
typedef intptr_t QorHandle;

/* ---- Device contexts ---------------------------------------------------- */

/* The picture selected into a device context: 24-bit pixels, rows top-down,
   3 bytes per pixel in the order blue, green, red, `stride` bytes per row. */
typedef struct QorPixels {
    uint8_t* bits;
    int32_t width;
    int32_t height;
    int32_t stride;
} QorPixels;

/* A memory device context holding a zero-filled 24-bit picture of the given
   size (rows padded to 4 bytes). Returns 0 when the size is not positive or
   the memory cannot be had. */
QOR_API QorHandle QorCreateMemoryDc(int32_t width, int32_t height) QOR_NOEXCEPT;

/* A device context over the host's own 24-bit pixel memory (same layout as
   QorPixels). The memory must stay valid until the context is deleted.
   Returns 0 when an argument is unusable (null bits, size not positive,
   stride below width * 3). */
QOR_API QorHandle QorWrapPixelsDc(void* bits, int32_t width, int32_t height, int32_t stride) QOR_NOEXCEPT;

/* Describes the picture selected into `dc`. Returns 0, or -1 for an unknown
   handle or a context without a picture. */
QOR_API int32_t QorGetDcPixels(QorHandle dc, QorPixels* out) QOR_NOEXCEPT;

/* Deletes a context made by one of the two functions above, with its picture
   (never the host's own memory). Returns 0, or -1 for an unknown handle. */
QOR_API int32_t QorDeleteDc(QorHandle dc) QOR_NOEXCEPT;

/* ---- Notification windows ----------------------------------------------- */

/* One posted message: the message number set with QORSETTING_NOTIFY_MESSAGE,
   and the two parameters. For the engine's own notifications the event code
   is in the high 16 bits of wParam and the subject in the low 16 bits. */
typedef struct QorMessage {
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
} QorMessage;

/* The most messages a window's queue holds. A message posted to a full queue
   is dropped and counted (QorGetDroppedMessageCount); the engine runs on. */
#define QOR_WINDOW_QUEUE_LIMIT 10000

/* A window that receives notifications: a thread-safe first-in, first-out
   queue of up to QOR_WINDOW_QUEUE_LIMIT messages. Posting to it never blocks.
   Returns 0 when it cannot be made. */
QOR_API QorHandle QorCreateWindow(void) QOR_NOEXCEPT;

/* Takes the oldest message. Returns 1 when one was taken, 0 when the queue is
   empty, -1 for an unknown handle or a null `out`. */
QOR_API int32_t QorTakeMessage(QorHandle window, QorMessage* out) QOR_NOEXCEPT;

/* As QorTakeMessage, but waits up to `timeoutMs` real milliseconds for a
   message to arrive. */
QOR_API int32_t QorWaitMessage(QorHandle window, QorMessage* out, uint32_t timeoutMs) QOR_NOEXCEPT;

/* How many messages were dropped because the window's queue was full (or
   memory ran out) since it was made; -1 for an unknown handle. */
QOR_API int64_t QorGetDroppedMessageCount(QorHandle window) QOR_NOEXCEPT;

/* Deletes a window and the messages it still holds. Later posts to it are
   dropped. Returns 0, or -1 for an unknown handle. */
QOR_API int32_t QorDestroyWindow(QorHandle window) QOR_NOEXCEPT;

/* ---- Clock --------------------------------------------------------------- */

/* Switches the engine's millisecond clock between real time (0) and a manual
   clock (non-zero) that starts at 0 and moves only by QorAdvanceClock.
   Only while the engine is stopped: returns -1 while it runs, else 0. */
QOR_API int32_t QorUseManualClock(int32_t manual) QOR_NOEXCEPT;

/* The engine clock's current time in milliseconds; it wraps modulo 2^32. */
QOR_API uint32_t QorClockNow(void) QOR_NOEXCEPT;

/* Moves the manual clock forward by `ms` and returns once the engine's worker
   has done all the work that became due and waits for the clock again, so
   that after advancing by one frame interval exactly one frame has been
   produced. QorAdvanceClock(0) only waits for the worker to settle.
   Returns -1 when the manual clock is not in use, else 0. */
QOR_API int32_t QorAdvanceClock(uint32_t ms) QOR_NOEXCEPT;

/* ---- Text ----------------------------------------------------------------- */

/* Text Films read Shift-JIS (CP932) markup in which every single byte is a
   code, so text proper must be two-byte characters. QorUtf8ToMarkup writes
   that markup from UTF-8, where the codes stand apart in braces:

       "{C0030F020}Hello, world!{O}\nBye.{DFF0000}"

   Text proper (everything outside braces):
     - ASCII letters, digits and punctuation become their full-width forms,
       the space the ideographic space, so that "Hello" shows as Ｈｅｌｌｏ
       instead of being read as codes; "{{" is a literal '{' (shown ｛);
     - a line feed stays a line feed (a code that needs no braces);
     - any other character becomes its two-byte CP932 form.
   An escape {...} holds markup codes exactly as the engine reads them: a
   line feed or a letter 'A' to 'T' with its hex operands ('E' with its
   name bytes, counted in CP932), and the ruby codes 'U', 'V', 'W' of
   ext.h. Its characters go through unwidened, so a face name may be
   Japanese. An escape must hold whole codes: "{C30}" is refused, since 'C'
   takes four hex digits.

   With QORTEXT_ASCII_AS_CODES, ASCII passes unchanged and braces mean
   nothing: for text whose codes are already written in place
   ("C0030こんにちはO"). */
#define QORTEXT_ASCII_AS_CODES 1

/* Why a conversion failed (QorTextError.reason). */
#define QORTEXT_OK          0
#define QORTEXT_NO_CP932    1 /* a character of text proper has no two-byte CP932 form
                                 (for example U+2211, an emoji, a half-width katakana,
                                 a tab); codePoint names it */
#define QORTEXT_BAD_UTF8    2 /* the bytes at offset are not UTF-8 */
#define QORTEXT_BAD_ESCAPE  3 /* the escape at offset is not closed, or not whole codes */
#define QORTEXT_BAD_ARGUMENT 4 /* a null text, an unknown flag, a negative size, or a text
                                  of 1 GiB or more */

/* Where a conversion stopped: the first fault in the text. */
typedef struct QorTextError {
    int32_t reason;     /* QORTEXT_* */
    int32_t offset;     /* byte offset in the UTF-8 text of the character or of the '{';
                           -1 with QORTEXT_OK and QORTEXT_BAD_ARGUMENT */
    uint32_t codePoint; /* with QORTEXT_NO_CP932, the character; else 0 */
} QorTextError;

/* Converts zero-terminated UTF-8 `utf8` (flags 0 or QORTEXT_ASCII_AS_CODES)
   into `out`, a buffer of `outSize` bytes, as snprintf does: it writes at
   most outSize - 1 bytes and a terminating 0, and returns the length of the
   whole markup, terminator not counted; call it with a null `out` and size
   0 to learn the size. On a fault it returns -1 and writes an empty string
   (when outSize > 0). `error` may be null; else it receives the outcome. */
QOR_API int32_t QorUtf8ToMarkup(const char* utf8, int32_t flags, char* out, int32_t outSize,
                                QorTextError* error) QOR_NOEXCEPT;

/* ---- Diagnostics --------------------------------------------------------- */

/* The engine's last error code (QORERR_...): the code stored by the most
   recent failure since the last InitializeQOR. Successful calls leave it. */
QOR_API int32_t QorLastError(void) QOR_NOEXCEPT;

/* The name of an error code, as spelled in qor.h ("QORERR_FILM_RANGE"), and
   a short description of it. An unknown code gives "QORERR_UNKNOWN" and
   "unknown error code". Never null; the texts live as long as the library. */
QOR_API const char* QorErrorName(int32_t code) QOR_NOEXCEPT;
QOR_API const char* QorErrorDescription(int32_t code) QOR_NOEXCEPT;

/* ---- Version ------------------------------------------------------------ */

/* QOR_VERSION of the library that is linked, which may be newer than the
   headers the host was compiled with. */
QOR_API int32_t QorVersion(void) QOR_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* QOR_HOST_H */
