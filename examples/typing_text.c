/*
 * A message window types two lines of Japanese text. The first line ends in a
 * wait mark: the Action stops there and posts QOREVENT_TEXT_STOPPED, and the
 * host, like a reader pressing a key half a second later, resumes it. At the
 * end the host prints the text box as it reached the device context.
 *
 * Shown here: a text Film over a half-transparent window, markup with a
 * per-character wait, a host notification ('P'), a wait mark ('O'), a colour
 * change ('D'), ACTOP_TYPE_TEXT with notifications 3, 8 and 2, and
 * ACTMETHOD_RESUME. The text is Shift-JIS, written as byte escapes.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "qor/host.h"
#include "qor/qor.h"

#define WIDTH 240
#define HEIGHT 64
#define NOTIFY_MESSAGE 0x8001
#define FPS 30

/* Each piece is its own literal, so no escape swallows the letter after it. */
static const char kMessage[] =
    "C0028"                                    /* 40 ms after each character */
    "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd" /* konnichiwa */
    "\x81\x42"                                 /* ideographic full stop */
    "P00000001"                                /* tell the host: line 1 is out */
    "O"                                        /* wait for the reader */
    "\n"
    "DFFD040"                                  /* gold: red FF, green D0, blue 40 */
    "\x82\x70\x82\x6e\x82\x71"                 /* full-width QOR */
    "\x82\xd6\x82\xe6\x82\xa4\x82\xb1\x82\xbb" /* he youkoso */
    "\x81\x49";                                /* full-width exclamation mark */

static void SetInt(int32_t film, int32_t prop, int32_t value) { SetFilmProp(film, prop, &value); }

static void SetPair(int32_t film, int32_t prop, int32_t first, int32_t second) {
    const int32_t pair[2] = {first, second};
    SetFilmProp(film, prop, pair);
}

static int32_t GetInt(int32_t film, int32_t prop) {
    int32_t value[2] = {0, 0};
    GetFilmProp(film, prop, value);
    return value[0];
}

/* A Film of `type` under `parent`, its frame and image the same size. */
static int32_t AddChild(uint32_t type, int32_t parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t film = AddFilm(type);
    SetInt(film, FILMPROP_PARENT, parent);
    SetPair(film, FILMPROP_POSITION, x, y);
    SetPair(film, FILMPROP_SIZE, w, h);
    SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
    return film;
}

/* Diagonal stripes, so the window's transparency shows. */
static void PaintBackground(int32_t film) {
    intptr_t address = 0;
    PixelBuffer* pixels;
    int32_t x, y;
    GetFilmProp(film, FILMPROP_PIXELS, &address);
    pixels = (PixelBuffer*)address;
    if (!pixels || !pixels->bits) return;
    for (y = 0; y < pixels->height; ++y) {
        for (x = 0; x < pixels->width; ++x) {
            uint8_t* p = pixels->bits + (ptrdiff_t)y * pixels->stride + x * 3;
            const uint8_t v = ((x + y) / 8) % 2 ? 150 : 90;
            p[0] = v;
            p[1] = (uint8_t)(v / 2);
            p[2] = (uint8_t)(v / 3);
        }
    }
    CallFilmMethod(film, FILMMETHOD_REFRESH, NULL);
}

/* The device context's picture of the text box, 3 x 4 pixels a character. */
static void PrintBox(QorHandle dc, int32_t left, int32_t top, int32_t width, int32_t height) {
    QorPixels p;
    int32_t x, y, i, j;
    if (QorGetDcPixels(dc, &p) != 0) return;
    for (y = top; y + 4 <= top + height; y += 4) {
        char line[128];
        int n = 0;
        for (x = left; x + 3 <= left + width && n < (int)sizeof line - 1; x += 3) {
            int bright = 0;
            for (j = 0; j < 4; ++j) {
                for (i = 0; i < 3; ++i) {
                    const uint8_t* px = p.bits + (ptrdiff_t)(y + j) * p.stride + (x + i) * 3;
                    const int v = px[0] > px[1] ? (px[0] > px[2] ? px[0] : px[2]) : (px[1] > px[2] ? px[1] : px[2]);
                    if (v > bright) bright = v;
                }
            }
            line[n++] = bright > 200 ? '#' : bright > 130 ? '+' : ' ';
        }
        line[n] = '\0';
        printf("  |%s|\n", line);
    }
}

int main(void) {
    const int32_t maxFilms = 8, maxActions = 2, fps = FPS, message = NOTIFY_MESSAGE, on = 1;
    const int32_t script[] = {ACTOP_TYPE_TEXT, ACTOP_END};
    intptr_t value;
    int32_t display, window, text, action, frame, total, shown = -1, resumeAt = -1, ended = -1;
    QorHandle notify, dc;
    size_t i;

    QorUseManualClock(1);
    notify = QorCreateWindow();
    value = notify;
    SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
    SetQORSetting(QORSETTING_MAX_ACTIONS, &maxActions);
    SetQORSetting(QORSETTING_FPS, &fps);
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value);
    SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message);
    if (InitializeQOR() != 0) {
        fprintf(stderr, "the engine did not start (last error %d)\n", (int)QorLastError());
        return 1;
    }

    dc = QorCreateMemoryDc(WIDTH, HEIGHT);
    value = dc;
    display = AddFilm(FILMTYPE_WORD_DISPLAY);
    SetFilmProp(display, FILMPROP_TARGET_DC, &value);
    SetPair(display, FILMPROP_SIZE, WIDTH, HEIGHT);
    SetPair(display, FILMPROP_IMAGE_SIZE, WIDTH, HEIGHT);
    PaintBackground(AddChild(FILMTYPE_WORD_IMAGE, display, 0, 0, WIDTH, HEIGHT));

    /* A plain image below full opacity is blended as a whole: a dark glass. */
    window = AddChild(FILMTYPE_WORD_IMAGE, display, 4, 4, WIDTH - 8, HEIGHT - 8);
    {
        const int32_t navy = QOR_RGB(10, 20, 60);
        CallFilmMethod(window, FILMMETHOD_FILL_PIXELS, &navy);
        SetInt(window, FILMPROP_OPACITY, 200);
    }

    /* The text box: transparent until characters are drawn into it. */
    text = AddChild(FILMTYPE_WORD_TEXT, display, 8, 6, WIDTH - 16, HEIGHT - 12);
    SetInt(text, FILMPROP_TEXT_LINE_ADVANCE, 26);
    SetFilmProp(text, FILMPROP_TEXT, kMessage);
    total = GetInt(text, FILMPROP_TEXT_TOTAL);
    printf("text Film %d holds %d display units\n", (int)text, (int)total);

    action = AddAction();
    for (i = 0; i < sizeof script / sizeof script[0]; ++i)
        CallActMethod(action, ACTMETHOD_APPEND_WORD, &script[i]);
    SetActProp(action, ACTPROP_TARGET, &text);
    CallActMethod(action, ACTMETHOD_PLAY, NULL);

    CallFilmMethod(display, FILMMETHOD_REDRAW_NOW, NULL);
    SetQORProp(QORPROP_AUTO_REDRAW, &on);

    for (frame = 0; frame < 120 && (ended < 0 || frame < ended + 2); ++frame) {
        QorMessage m;
        QorAdvanceClock(1000 / FPS);
        if (GetInt(text, FILMPROP_TEXT_COUNT) != shown) {
            shown = GetInt(text, FILMPROP_TEXT_COUNT);
            printf("frame %2d  %4u ms  %2d of %d shown\n", frame, (unsigned)QorClockNow(), (int)shown, (int)total);
        }
        while (QorTakeMessage(notify, &m) == 1) {
            const int32_t code = QOR_EVENT_CODE(m.wParam), subject = QOR_EVENT_SUBJECT(m.wParam);
            switch (code) {
                case QOREVENT_MARKUP_P:
                    printf("  markup 'P' on Film %d, value %d\n", (int)subject, (int)m.lParam);
                    break;
                case QOREVENT_TEXT_STOPPED:
                    printf("  wait mark: Action %d stopped on Film %d; resuming in 15 frames\n", (int)m.lParam,
                           (int)subject);
                    resumeAt = frame + 15;
                    break;
                case QOREVENT_TEXT_DONE:
                    printf("  all text shown on Film %d (Action %d)\n", (int)subject, (int)m.lParam);
                    break;
                case QOREVENT_SCRIPT_END:
                    printf("  Action %d ended\n", (int)subject);
                    ended = frame;
                    break;
                default:
                    printf("  event %d, subject %d, value %d\n", (int)code, (int)subject, (int)m.lParam);
                    break;
            }
        }
        if (frame == resumeAt) {
            printf("frame %2d  the reader goes on\n", frame);
            CallActMethod(action, ACTMETHOD_RESUME, NULL);
        }
    }

    printf("the text box as presented:\n");
    PrintBox(dc, 8, 6, WIDTH - 16, HEIGHT - 12);

    TerminateQOR();
    QorDeleteDc(dc);
    value = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value);
    QorDestroyWindow(notify);
    QorUseManualClock(0);
    return 0;
}
