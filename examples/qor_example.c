/*
 * A minimal QOR host: starts the engine, shows a moving box on a display that
 * presents into a memory device context, runs a few frames on the manual
 * clock and prints the notifications it receives.
 *
 * Build against an installed library:
 *   cc -std=c99 qor_example.c $(pkg-config --cflags --libs qor)
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "qor/host.h"
#include "qor/qor.h"

#define WIDTH 160
#define HEIGHT 120
#define NOTIFY_MESSAGE 0x8001
#define FRAMES 6

static void print_messages(QorHandle window) {
    QorMessage m;
    while (QorTakeMessage(window, &m) == 1) {
        printf("  message 0x%x: wParam 0x%08x (event %u, subject %u), lParam %d\n", (unsigned)m.message,
               (unsigned)m.wParam, (unsigned)(m.wParam >> 16), (unsigned)(m.wParam & 0xFFFFu), (int)m.lParam);
    }
}

static void print_pixel(QorHandle dc, int32_t x, int32_t y) {
    QorPixels p;
    const uint8_t* px;
    if (QorGetDcPixels(dc, &p) != 0) return;
    px = p.bits + (ptrdiff_t)y * p.stride + x * 3;
    printf("  pixel (%d, %d): red %u green %u blue %u\n", (int)x, (int)y, px[2], px[1], px[0]);
}

/* An Action that moves `film` to (x, y) over `ms` and then ends, which posts
   QOREVENT_SCRIPT_END. */
static int32_t move_box(int32_t film, int32_t x, int32_t y, int32_t ms) {
    const int32_t script[] = {ACTOP_ANIM_PAIR_TO, FILMPROP_POSITION, x, y, ms, ACTOP_END};
    const int32_t action = AddAction();
    size_t i;
    if (action < 0) return -1;
    SetActProp(action, ACTPROP_TARGET, &film);
    for (i = 0; i < sizeof script / sizeof script[0]; ++i)
        CallActMethod(action, ACTMETHOD_APPEND_WORD, &script[i]);
    CallActMethod(action, ACTMETHOD_PLAY, NULL);
    return action;
}

int main(void) {
    const int32_t maxFilms = 8, maxActions = 4, fps = 30, message = NOTIFY_MESSAGE, on = 1;
    const int32_t displaySize[2] = {WIDTH, HEIGHT}, boxSize[2] = {40, 30}, boxAt[2] = {10, 10};
    const int32_t red = QOR_RGB(255, 0, 0);
    intptr_t windowValue, dcValue;
    int32_t display, box, frame;
    QorHandle window, dc;

    /* Frame-exact: time moves only when this host says so. */
    QorUseManualClock(1);
    window = QorCreateWindow();
    windowValue = window;
    SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
    SetQORSetting(QORSETTING_MAX_ACTIONS, &maxActions);
    SetQORSetting(QORSETTING_FPS, &fps);
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &windowValue);
    SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message);
    if (InitializeQOR() != 0) {
        fprintf(stderr, "the engine did not start (last error %d)\n", (int)QorLastError());
        return 1;
    }

    /* A display presenting into a memory device context, with a red box. */
    dc = QorCreateMemoryDc(WIDTH, HEIGHT);
    dcValue = dc;
    display = AddFilm(FILMTYPE_WORD_DISPLAY);
    SetFilmProp(display, FILMPROP_TARGET_DC, &dcValue);
    SetFilmProp(display, FILMPROP_SIZE, displaySize);
    SetFilmProp(display, FILMPROP_IMAGE_SIZE, displaySize);
    box = AddFilm(FILMTYPE_WORD_IMAGE);
    SetFilmProp(box, FILMPROP_PARENT, &display);
    SetFilmProp(box, FILMPROP_POSITION, boxAt);
    SetFilmProp(box, FILMPROP_SIZE, boxSize);
    SetFilmProp(box, FILMPROP_IMAGE_SIZE, boxSize);
    CallFilmMethod(box, FILMMETHOD_FILL_PIXELS, &red);
    printf("display %d, box %d, action %d\n", (int)display, (int)box, (int)move_box(box, 100, 80, 100));

    /* From here on the worker recomposes and presents once per frame. */
    SetQORProp(QORPROP_AUTO_REDRAW, &on);
    RaiseQOREvent(0x70000, 1, 42); /* the host's own event travels the same way */
    for (frame = 1; frame <= FRAMES; ++frame) {
        QorAdvanceClock(1000 / fps);
        printf("frame %d at %u ms\n", (int)frame, (unsigned)QorClockNow());
        print_messages(window);
    }
    print_pixel(dc, 20, 20);
    print_pixel(dc, 110, 90);

    TerminateQOR();
    QorDeleteDc(dc);
    windowValue = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &windowValue);
    QorDestroyWindow(window);
    QorUseManualClock(0);
    return 0;
}
