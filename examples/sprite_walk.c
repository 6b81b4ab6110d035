/*
 * A sprite walks across a background and back, moved by one Action while a
 * second Action steps through the cells of its sprite sheet. The host runs the
 * engine on the manual clock and takes every frame from the device context;
 * given a directory, it writes each frame there as a PPM file.
 *
 *   sprite_walk [output-directory]
 *
 * Shown here: settings and start, a display presenting into a memory device
 * context, an opaque background and an alpha sprite drawn through their
 * PixelBuffer addresses, a sprite sheet (FILMPROP_CELL_X), two Actions on one
 * Film, notifications 1 and 2, ACTMETHOD_FINISH, the highlight rectangle.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "qor/host.h"
#include "qor/qor.h"

#define WIDTH 160
#define HEIGHT 64
#define CELL 16
#define CELLS 4
#define NOTIFY_MESSAGE 0x8001
#define FPS 30

/* ---- small helpers over the exports ------------------------------------- */

static void SetInt(int32_t film, int32_t prop, int32_t value) { SetFilmProp(film, prop, &value); }

static void SetPair(int32_t film, int32_t prop, int32_t first, int32_t second) {
    const int32_t pair[2] = {first, second};
    SetFilmProp(film, prop, pair);
}

/* The PixelBuffer behind FILMPROP_PIXELS or FILMPROP_ALPHA. */
static PixelBuffer* Plane(int32_t film, int32_t prop) {
    intptr_t address = 0;
    if (GetFilmProp(film, prop, &address) != 0) return NULL;
    return (PixelBuffer*)address;
}

static uint8_t* At(PixelBuffer* plane, int32_t x, int32_t y) {
    return plane->bits + (ptrdiff_t)y * plane->stride + (ptrdiff_t)x * plane->bytesPerPixel;
}

/* An Action on `target` running `words`, not yet playing. */
static int32_t NewAction(int32_t target, const int32_t* words, size_t count) {
    const int32_t action = AddAction();
    size_t i;
    if (action < 0) return -1;
    for (i = 0; i < count; ++i) CallActMethod(action, ACTMETHOD_APPEND_WORD, &words[i]);
    SetActProp(action, ACTPROP_TARGET, &target);
    return action;
}

/* ---- the pictures -------------------------------------------------------- */

/* A sky that darkens towards the top, painted straight into the colour plane. */
static void PaintSky(int32_t film) {
    PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    int32_t x, y;
    if (!pixels || !pixels->bits) return;
    for (y = 0; y < pixels->height; ++y) {
        for (x = 0; x < pixels->width; ++x) {
            uint8_t* p = At(pixels, x, y);
            p[0] = (uint8_t)(120 + y * 2); /* blue */
            p[1] = (uint8_t)(40 + y * 2);  /* green */
            p[2] = (uint8_t)(20 + y);      /* red */
        }
    }
}

/* Four cells side by side: a yellow disc whose dark eye walks round. */
static void PaintSheet(int32_t film) {
    static const int32_t eye[CELLS][2] = {{9, 5}, {10, 7}, {9, 9}, {8, 7}};
    PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    PixelBuffer* alpha = Plane(film, FILMPROP_ALPHA);
    int32_t cell, x, y;
    if (!pixels || !alpha || !pixels->bits || !alpha->bits) return;
    for (cell = 0; cell < CELLS; ++cell) {
        for (y = 0; y < CELL; ++y) {
            for (x = 0; x < CELL; ++x) {
                const int32_t dx = 2 * x - (CELL - 1), dy = 2 * y - (CELL - 1);
                const int32_t ex = x - eye[cell][0], ey = y - eye[cell][1];
                const int inside = dx * dx + dy * dy <= 14 * 14;
                const int onEye = ex * ex + ey * ey <= 2;
                uint8_t* p = At(pixels, cell * CELL + x, y);
                p[0] = 0;
                p[1] = onEye ? 40 : 210;
                p[2] = onEye ? 40 : 255;
                *At(alpha, cell * CELL + x, y) = inside ? 255 : 0;
            }
        }
    }
}

/* ---- frames out ---------------------------------------------------------- */

static void WriteFrame(const char* directory, int frame, QorHandle dc) {
    char path[512];
    QorPixels p;
    FILE* out;
    int32_t x, y;
    if (!directory || QorGetDcPixels(dc, &p) != 0) return;
    snprintf(path, sizeof path, "%s/frame-%03d.ppm", directory, frame);
    out = fopen(path, "wb");
    if (!out) {
        fprintf(stderr, "cannot write %s\n", path);
        return;
    }
    fprintf(out, "P6\n%d %d\n255\n", (int)p.width, (int)p.height);
    for (y = 0; y < p.height; ++y) {
        for (x = 0; x < p.width; ++x) {
            const uint8_t* px = p.bits + (ptrdiff_t)y * p.stride + x * 3;
            const uint8_t rgb[3] = {px[2], px[1], px[0]};
            fwrite(rgb, 1, 3, out);
        }
    }
    fclose(out);
}

static uint32_t PixelAt(QorHandle dc, int32_t x, int32_t y) {
    QorPixels p;
    const uint8_t* px;
    if (QorGetDcPixels(dc, &p) != 0 || x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
    px = p.bits + (ptrdiff_t)y * p.stride + x * 3;
    return (uint32_t)px[2] << 16 | (uint32_t)px[1] << 8 | px[0]; /* 0xRRGGBB for printing */
}

int main(int argc, char** argv) {
    const char* directory = argc > 1 ? argv[1] : NULL;
    const int32_t maxFilms = 8, maxActions = 4, fps = FPS, message = NOTIFY_MESSAGE, on = 1;
    const int32_t walkScript[] = {
        ACTOP_ANIM_PAIR_TO, FILMPROP_POSITION, 136, 24, 500, /* walk right in half a second */
        ACTOP_WAIT,         100,                             /* catch breath */
        ACTOP_ANIM_PAIR_BY, FILMPROP_POSITION, -128, 0, 500, /* and back */
        ACTOP_END,
    };
    const int32_t cellScript[] = {
        ACTOP_CALL_METHOD, FILMMETHOD_STEP_CELL_X, 1, /* next cell, wrapping */
        ACTOP_WAIT,        100,
        ACTOP_LOOP,
    };
    intptr_t value;
    int32_t display, sky, sprite, walk, cells, frame, loops = 0, done = 0;
    QorHandle window, dc;
    QorMessage m;

    /* Settings first: they size the tables at the next start. */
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

    /* QORPROP_AUTO_REDRAW is 0 after the start: every call below has been
       applied when it returns, so the planes can be read and drawn at once. */
    dc = QorCreateMemoryDc(WIDTH, HEIGHT);
    value = dc;
    display = AddFilm(FILMTYPE_WORD_DISPLAY);
    SetFilmProp(display, FILMPROP_TARGET_DC, &value);
    SetPair(display, FILMPROP_SIZE, WIDTH, HEIGHT);
    SetPair(display, FILMPROP_IMAGE_SIZE, WIDTH, HEIGHT);

    /* The first child covers the display opaquely: every recomposed area
       starts from it, so nothing leaves a trail. */
    sky = AddFilm(FILMTYPE_WORD_IMAGE);
    SetInt(sky, FILMPROP_PARENT, display);
    SetPair(sky, FILMPROP_SIZE, WIDTH, HEIGHT);
    SetPair(sky, FILMPROP_IMAGE_SIZE, WIDTH, HEIGHT);
    PaintSky(sky);
    CallFilmMethod(sky, FILMMETHOD_REFRESH, NULL); /* drawing into a plane marks nothing */

    /* The sprite: one cell wide, its image the whole sheet. */
    sprite = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
    SetInt(sprite, FILMPROP_PARENT, display);
    SetPair(sprite, FILMPROP_POSITION, 8, 24);
    SetPair(sprite, FILMPROP_SIZE, CELL, CELL);
    SetPair(sprite, FILMPROP_IMAGE_SIZE, CELL * CELLS, CELL);
    PaintSheet(sprite);
    CallFilmMethod(sprite, FILMMETHOD_REFRESH, NULL);

    walk = NewAction(sprite, walkScript, sizeof walkScript / sizeof walkScript[0]);
    cells = NewAction(sprite, cellScript, sizeof cellScript / sizeof cellScript[0]);
    CallActMethod(walk, ACTMETHOD_PLAY, NULL);
    CallActMethod(cells, ACTMETHOD_PLAY, NULL);
    printf("display %d, sky %d, sprite %d; actions walk %d, cells %d\n", (int)display, (int)sky, (int)sprite,
           (int)walk, (int)cells);

    /* Compose the first frame now, then let the worker compose every frame. */
    CallFilmMethod(display, FILMMETHOD_REDRAW_NOW, NULL);
    SetQORProp(QORPROP_AUTO_REDRAW, &on);

    /* Each advance presents the frame composed in the advance before it, then
       advances the Actions and composes the next one. So the state read just
       before an advance is the state the device context shows after it. */
    for (frame = 0; frame < 80 && done < 2; ++frame) {
        int32_t position[2] = {0, 0}, cell = 0;
        GetFilmProp(sprite, FILMPROP_POSITION, position);
        GetFilmProp(sprite, FILMPROP_CELL_X, &cell);
        QorAdvanceClock(1000 / FPS);
        WriteFrame(directory, frame, dc);
        printf("frame %2d  sprite at (%3d, %2d) cell %d  centre pixel %06x\n", frame, (int)position[0],
               (int)position[1], (int)cell, (unsigned)PixelAt(dc, position[0] + 3, position[1] + CELL / 2));
        if (done) ++done; /* one more frame shows the last state */
        while (QorTakeMessage(window, &m) == 1) {
            const int32_t code = QOR_EVENT_CODE(m.wParam), subject = QOR_EVENT_SUBJECT(m.wParam);
            if (code == QOREVENT_SCRIPT_LOOP && subject == cells) {
                ++loops;
            } else if (code == QOREVENT_SCRIPT_END && subject == walk) {
                /* The walk is over: let the cell loop finish its pass and stop. */
                printf("  walk ended; finishing the cell loop\n");
                CallActMethod(cells, ACTMETHOD_FINISH, NULL);
            } else if (code == QOREVENT_SCRIPT_END && subject == cells) {
                printf("  cell loop ended after %d loops\n", (int)loops);
                done = 1;
            }
        }
    }

    /* Show the sprite's frame inverted on the output; the display keeps its
       own pixels. The rectangle travels packed in two halves. */
    {
        int32_t position[2] = {0, 0}, packed[2];
        const uint32_t before = PixelAt(dc, 12, 28);
        GetFilmProp(sprite, FILMPROP_POSITION, position);
        packed[0] = QOR_PACK_XY(position[0], position[1]);
        packed[1] = QOR_PACK_XY(position[0] + CELL, position[1] + CELL);
        SetFilmProp(display, FILMPROP_HIGHLIGHT_RECT, packed);
        QorAdvanceClock(1000 / FPS); /* applied and recomposed */
        QorAdvanceClock(1000 / FPS); /* presented */
        printf("highlight: pixel (12, 28) %06x -> %06x\n", (unsigned)before, (unsigned)PixelAt(dc, 12, 28));
        WriteFrame(directory, frame, dc);
    }
    if (directory) printf("frames written to %s\n", directory);

    TerminateQOR();
    QorDeleteDc(dc);
    value = 0;
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &value);
    QorDestroyWindow(window);
    QorUseManualClock(0);
    return 0;
}
