/*
 * Two transitions on a display: a cross-fade from a checkerboard to a
 * gradient, driven by an Action that animates FILMPROP_EFFECT_PARAM1, then a
 * mask wipe from the gradient to a ring picture, driven by the host one step
 * a frame, that opens from the centre along a rule image with a soft edge.
 * The host checks every cross-fade frame against the blend formula and
 * reports how much of the wipe has turned.
 *
 * Shown here: GetRedrawFuncs, installing and removing an effect, the new
 * picture as the first child, ExeQueue while QORPROP_AUTO_REDRAW is on, a rule
 * image drawn in the host's memory and copied into a mask with BitBltMask,
 * FILMPROP_EFFECT_LEVEL, and removing the Film that showed the old picture.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "qor/host.h"
#include "qor/qor.h"

#define WIDTH 64
#define HEIGHT 48
#define NOTIFY_MESSAGE 0x8001
#define FPS 30
#define FRAME_MS (1000 / FPS)
#define EDGE 32 /* soft-edge width of the wipe, in rule-image levels */

typedef struct Bgr {
    uint8_t b, g, r;
} Bgr;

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

/* The three pictures, as functions of the pixel position. */
static Bgr Checkerboard(int32_t x, int32_t y) {
    Bgr c = {255, 255, 255};
    if ((x / 8 + y / 8) % 2) c.b = c.g = 0, c.r = 220;
    return c;
}
static Bgr Gradient(int32_t x, int32_t y) {
    Bgr c;
    c.b = (uint8_t)(255 - x * 3);
    c.g = (uint8_t)(x * 3 + y);
    c.r = 0;
    return c;
}
static Bgr Rings(int32_t x, int32_t y) {
    const int32_t dx = x - WIDTH / 2, dy = y - HEIGHT / 2;
    Bgr c = {40, 200, 250};
    if ((dx * dx + dy * dy) / 48 % 2) c.b = 160, c.g = 30, c.r = 120;
    return c;
}

/* An opaque image Film of the display's size painted through its colour plane. */
static int32_t PictureFilm(Bgr (*picture)(int32_t, int32_t)) {
    const int32_t film = AddFilm(FILMTYPE_WORD_IMAGE);
    intptr_t address = 0;
    PixelBuffer* pixels;
    int32_t x, y;
    SetPair(film, FILMPROP_SIZE, WIDTH, HEIGHT);
    SetPair(film, FILMPROP_IMAGE_SIZE, WIDTH, HEIGHT);
    GetFilmProp(film, FILMPROP_PIXELS, &address);
    pixels = (PixelBuffer*)address;
    for (y = 0; pixels && pixels->bits && y < HEIGHT; ++y) {
        for (x = 0; x < WIDTH; ++x) {
            uint8_t* p = pixels->bits + (ptrdiff_t)y * pixels->stride + x * 3;
            const Bgr c = picture(x, y);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    }
    return film;
}

/* The rule image: grey by distance from the centre, so the wipe opens there.
   The host draws it in its own memory and copies the blue bytes into the
   Film's mask plane. */
static void LoadRule(int32_t film) {
    static uint8_t rule[HEIGHT][WIDTH * 3];
    intptr_t address = 0;
    QorHandle ruleDc;
    int32_t x, y;
    for (y = 0; y < HEIGHT; ++y) {
        for (x = 0; x < WIDTH; ++x) {
            const int32_t dx = x - WIDTH / 2, dy = y - HEIGHT / 2;
            const int32_t far = (WIDTH / 2) * (WIDTH / 2) + (HEIGHT / 2) * (HEIGHT / 2);
            const uint8_t grey = (uint8_t)(255 * (dx * dx + dy * dy) / far);
            rule[y][x * 3] = rule[y][x * 3 + 1] = rule[y][x * 3 + 2] = grey;
        }
    }
    SetPair(film, FILMPROP_MASK_SIZE, WIDTH, HEIGHT);
    GetFilmProp(film, FILMPROP_MASK, &address);
    ruleDc = QorWrapPixelsDc(rule, WIDTH, HEIGHT, WIDTH * 3);
    BitBltMask((PixelBuffer*)address, 0, 0, WIDTH, HEIGHT, ruleDc, 0, 0);
    QorDeleteDc(ruleDc);
}

static Bgr DcPixel(QorHandle dc, int32_t x, int32_t y) {
    QorPixels p;
    Bgr c = {0, 0, 0};
    if (QorGetDcPixels(dc, &p) == 0) {
        const uint8_t* px = p.bits + (ptrdiff_t)y * p.stride + x * 3;
        c.b = px[0], c.g = px[1], c.r = px[2];
    }
    return c;
}

static int Same(Bgr a, Bgr b) { return a.b == b.b && a.g == b.g && a.r == b.r; }

/* Share of the device context that shows the given picture, in percent. */
static int Percent(QorHandle dc, Bgr (*picture)(int32_t, int32_t)) {
    int32_t x, y, n = 0;
    for (y = 0; y < HEIGHT; ++y)
        for (x = 0; x < WIDTH; ++x) n += Same(DcPixel(dc, x, y), picture(x, y));
    return (int)(100 * n / (WIDTH * HEIGHT));
}

/* One cross-fade byte at progress p: 256 shows the old picture, 0 the new. */
static uint8_t Mix(uint8_t neu, uint8_t old, int32_t p) { return (uint8_t)((neu * (256 - p) + old * p) >> 8); }

int main(void) {
    const int32_t maxFilms = 8, maxActions = 2, fps = FPS, message = NOTIFY_MESSAGE, on = 1;
    const int32_t fadeScript[] = {ACTOP_ANIM_TO, FILMPROP_EFFECT_PARAM1, 0, 300, ACTOP_END};
    intptr_t value;
    int32_t display, gradient, checkerboard, rings, fade, frame, p = -1, shown, wrong = 0;
    QorHandle window, dc;
    QorMessage m;
    size_t i;

    QorUseManualClock(1);
    window = QorCreateWindow();
    value = window;
    SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
    SetQORSetting(QORSETTING_MAX_ACTIONS, &maxActions);
    SetQORSetting(QORSETTING_FPS, &fps);
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value);
    SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message);
    if (InitializeQOR() != 0) {
        fprintf(stderr, "the engine did not start (last error %d)\n", (int)QorLastError());
        return 1;
    }

    /* The scene, built while every call is applied at once. */
    dc = QorCreateMemoryDc(WIDTH, HEIGHT);
    value = dc;
    display = AddFilm(FILMTYPE_WORD_DISPLAY);
    SetFilmProp(display, FILMPROP_TARGET_DC, &value);
    SetPair(display, FILMPROP_SIZE, WIDTH, HEIGHT);
    SetPair(display, FILMPROP_IMAGE_SIZE, WIDTH, HEIGHT);
    gradient = PictureFilm(Gradient);         /* first child: the cross-fade's new picture */
    checkerboard = PictureFilm(Checkerboard); /* on top: what is shown now */
    rings = PictureFilm(Rings);               /* a root for now: the wipe's new picture */
    SetInt(gradient, FILMPROP_PARENT, display);
    SetInt(checkerboard, FILMPROP_PARENT, display);
    LoadRule(rings);
    CallFilmMethod(display, FILMMETHOD_REDRAW_NOW, NULL);
    SetQORProp(QORPROP_AUTO_REDRAW, &on);
    QorAdvanceClock(FRAME_MS);
    printf("showing the checkerboard: %d%%\n", Percent(dc, Checkerboard));

    /* Cross-fade: the snapshot is what the display shows when the effect is
       installed; the new picture is the first child's. An Action takes the
       progress from 256 to 0 in 300 ms. ExeQueue applies the queued calls now,
       so the fade's first frame is composed in the next advance. */
    SetInt(display, FILMPROP_EFFECT_PARAM1, 256);
    value = (intptr_t)GetRedrawFuncs(REDRAWFUNC_CROSSFADE);
    SetFilmProp(display, FILMPROP_REDRAW_FUNCS, &value);
    fade = AddAction();
    for (i = 0; i < sizeof fadeScript / sizeof fadeScript[0]; ++i)
        CallActMethod(fade, ACTMETHOD_APPEND_WORD, &fadeScript[i]);
    SetActProp(fade, ACTPROP_TARGET, &display);
    CallActMethod(fade, ACTMETHOD_PLAY, NULL);
    ExeQueue();
    for (frame = 0; frame < 30; ++frame) {
        const Bgr old = Checkerboard(0, 0), neu = Gradient(0, 0);
        Bgr got, want;
        p = GetInt(display, FILMPROP_EFFECT_PARAM1); /* composed already; shown after the advance */
        QorAdvanceClock(FRAME_MS);
        got = DcPixel(dc, 0, 0);
        want.b = Mix(neu.b, old.b, p), want.g = Mix(neu.g, old.g, p), want.r = Mix(neu.r, old.r, p);
        wrong += !Same(got, want);
        printf("cross-fade  progress %3d  pixel (0, 0) r%3u g%3u b%3u  %s\n", (int)p, got.r, got.g, got.b,
               Same(got, want) ? "as blended" : "DIFFERENT");
        while (QorTakeMessage(window, &m) == 1) {
            if (QOR_EVENT_CODE(m.wParam) == QOREVENT_SCRIPT_END && QOR_EVENT_SUBJECT(m.wParam) == fade)
                printf("  the fade Action ended\n");
        }
        if (p == 0) break;
    }
    /* The last frame (progress 0) is the new picture itself. Removing the effect
       gives the display back its normal redraw. */
    SetFilmProp(display, FILMPROP_REDRAW_FUNCS, NULL);
    RemoveFilm(checkerboard);
    QorAdvanceClock(FRAME_MS);
    QorAdvanceClock(FRAME_MS);
    printf("cross-fade done, %d frames off the formula; showing the gradient: %d%%\n", (int)wrong,
           Percent(dc, Gradient));

    /* Mask wipe: the new picture is again the first child, and its mask is
       the rule. The edge width and the progress are set on that child; the
       progress runs from 256 + EDGE (nothing turned) to 0 (everything). */
    SetInt(rings, FILMPROP_INSERT_BEFORE, gradient);
    SetInt(rings, FILMPROP_EFFECT_LEVEL, EDGE);
    SetInt(rings, FILMPROP_EFFECT_PARAM1, 256 + EDGE);
    ExeQueue(); /* the first child in place before the effect looks at it */
    value = (intptr_t)GetRedrawFuncs(REDRAWFUNC_MASK_WIPE);
    SetFilmProp(display, FILMPROP_REDRAW_FUNCS, &value);
    shown = -1;
    for (p = 256 + EDGE;; p -= 24) {
        if (p < 0) p = 0;
        SetInt(rings, FILMPROP_EFFECT_PARAM1, p); /* composed in the next advance */
        QorAdvanceClock(FRAME_MS);                /* presents the step before */
        if (shown >= 0) printf("mask wipe   progress %3d  %3d%% turned\n", (int)shown, Percent(dc, Rings));
        shown = p;
        if (p == 0) break;
    }
    QorAdvanceClock(FRAME_MS);
    printf("mask wipe   progress %3d  %3d%% turned\n", (int)shown, Percent(dc, Rings));

    SetFilmProp(display, FILMPROP_REDRAW_FUNCS, NULL);
    RemoveFilm(gradient);
    QorAdvanceClock(FRAME_MS);
    QorAdvanceClock(FRAME_MS);
    printf("wipe done; showing the rings: %d%%\n", Percent(dc, Rings));

    TerminateQOR();
    QorDeleteDc(dc);
    value = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value);
    QorDestroyWindow(window);
    QorUseManualClock(0);
    return wrong == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
