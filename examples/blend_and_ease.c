/*
 * The extensions of qor/ext.h from C: a shadow, multiplied into the floor,
 * slides across it on a bouncing curve and under a lamp that adds its
 * light. The host prints, frame by frame, where the shadow is and what the
 * device context shows under it, and checks the multiply against its
 * formula.
 *
 *   blend_and_ease
 *
 * Shown here: FILMPROP_BLEND_MODE (QORBLEND_MULTIPLY, QORBLEND_ADD) on a
 * plain image at full opacity and on an alpha image, ACTOP_EASE before an
 * animation, the manual clock.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

#define WIDTH 160
#define HEIGHT 40
#define FPS 30

static void SetInt(int32_t film, int32_t prop, int32_t value) { SetFilmProp(film, prop, &value); }

static void SetPair(int32_t film, int32_t prop, int32_t first, int32_t second) {
    const int32_t pair[2] = {first, second};
    SetFilmProp(film, prop, pair);
}

static PixelBuffer* Plane(int32_t film, int32_t prop) {
    intptr_t address = 0;
    if (GetFilmProp(film, prop, &address) != 0) return NULL;
    return (PixelBuffer*)address;
}

/* A Film under `parent` at (x, y), w x h, every pixel (b, g, r); alpha Films
   get `alpha` everywhere. */
static int32_t AddPainted(uint32_t type, int32_t parent, int32_t x, int32_t y, int32_t w, int32_t h,
                          const uint8_t bgr[3], uint8_t alpha) {
    const int32_t film = AddFilm(type);
    PixelBuffer *pixels, *alphaPlane;
    int32_t px, py;
    SetInt(film, FILMPROP_PARENT, parent);
    SetPair(film, FILMPROP_POSITION, x, y);
    SetPair(film, FILMPROP_SIZE, w, h);
    SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
    pixels = Plane(film, FILMPROP_PIXELS);
    alphaPlane = (type & FILMTYPE_ALPHA) ? Plane(film, FILMPROP_ALPHA) : NULL;
    for (py = 0; pixels && pixels->bits && py < h; ++py) {
        for (px = 0; px < w; ++px) {
            uint8_t* p = pixels->bits + (ptrdiff_t)py * pixels->stride + px * 3;
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
            if (alphaPlane && alphaPlane->bits)
                alphaPlane->bits[(ptrdiff_t)py * alphaPlane->stride + px] = alpha;
        }
    }
    CallFilmMethod(film, FILMMETHOD_REFRESH, NULL);
    return film;
}

static const uint8_t* DcPixel(QorHandle dc, int32_t x, int32_t y) {
    QorPixels p;
    if (QorGetDcPixels(dc, &p) != 0 || x < 0 || y < 0 || x >= p.width || y >= p.height) return NULL;
    return p.bits + (ptrdiff_t)y * p.stride + x * 3;
}

/* s * d / 255, rounded: the multiply of one channel. */
static int Product(int s, int d) { return (2 * s * d + 255) / 510; }

int main(void) {
    const int32_t maxFilms = 8, maxActions = 2, fps = FPS, on = 1;
    const uint8_t floorColour[3] = {120, 170, 200}, shadowColour[3] = {96, 88, 80};
    const uint8_t lampColour[3] = {0, 40, 90};
    const int32_t slide[] = {ACTOP_EASE, QOREASE_BOUNCE_OUT, ACTOP_ANIM_TO, FILMPROP_X, 120, 1000, ACTOP_END};
    intptr_t value;
    int32_t display, shadow, lamp, action, frame, i, wrong = 0;
    QorHandle dc;

    QorUseManualClock(1);
    SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
    SetQORSetting(QORSETTING_MAX_ACTIONS, &maxActions);
    SetQORSetting(QORSETTING_FPS, &fps);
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
    AddPainted(FILMTYPE_WORD_IMAGE, display, 0, 0, WIDTH, HEIGHT, floorColour, 255);

    /* A plain image at full opacity: with a mode it is blended, not copied. */
    shadow = AddPainted(FILMTYPE_WORD_IMAGE, display, 0, 10, 40, 20, shadowColour, 255);
    SetInt(shadow, FILMPROP_BLEND_MODE, QORBLEND_MULTIPLY);
    /* A half-transparent lamp over the right half, adding its light. */
    lamp = AddPainted(FILMTYPE_WORD_ALPHA_IMAGE, display, 80, 0, 80, HEIGHT, lampColour, 128);
    SetInt(lamp, FILMPROP_BLEND_MODE, QORBLEND_ADD);

    action = AddAction();
    for (i = 0; i < (int32_t)(sizeof slide / sizeof slide[0]); ++i)
        CallActMethod(action, ACTMETHOD_APPEND_WORD, &slide[i]);
    SetActProp(action, ACTPROP_TARGET, &shadow);
    CallActMethod(action, ACTMETHOD_PLAY, NULL);
    CallFilmMethod(display, FILMMETHOD_REDRAW_NOW, NULL);
    SetQORProp(QORPROP_AUTO_REDRAW, &on);

    for (frame = 0; frame < 36; ++frame) {
        int32_t x = 0;
        const uint8_t* under;
        GetFilmProp(shadow, FILMPROP_X, &x);
        QorAdvanceClock(1000 / FPS);
        under = DcPixel(dc, x + 5, 20);
        if (!under) break;
        printf("frame %2d  shadow at x %3d  pixel under it (b g r) %3d %3d %3d\n", (int)frame, (int)x,
               under[0], under[1], under[2]);
        /* Left of the lamp the shadow multiplies the floor, exactly. */
        if (x + 5 < 80)
            for (i = 0; i < 3; ++i) wrong += under[i] != Product(shadowColour[i], floorColour[i]);
    }
    printf(wrong ? "the multiply differs from its formula\n" : "the multiply matches its formula\n");

    TerminateQOR();
    QorDeleteDc(dc);
    QorUseManualClock(0);
    return wrong ? 1 : 0;
}
