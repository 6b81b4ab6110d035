// Many moving Films: a 1920 x 1080 display over an opaque background with N
// soft-edged 64 x 64 alpha sprites, all of which move in every frame, driven
// through the exports. "moving" recomposes what the moves changed; "whole"
// recomposes the whole display, the figure that the changed-area work should
// stay near once the sprites cover most of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "qor/host.h"
#include "qor/qor.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080, kSide = 64;

int32_t SetPair(int32_t film, int32_t prop, int32_t a, int32_t b) {
    const int32_t pair[2] = {a, b};
    return SetFilmProp(film, prop, pair);
}

PixelBuffer* Plane(int32_t film, int32_t prop) {
    intptr_t address = 0;
    return GetFilmProp(film, prop, &address) == 0 ? reinterpret_cast<PixelBuffer*>(address) : nullptr;
}

// Creates a Film and paints it directly through its plane addresses. Size and image size are set
// before the planes are fetched, and the loops take their bounds from the picture plane.
int32_t AddImage(uint32_t type, int32_t parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t film = AddFilm(type);
    SetPair(film, FILMPROP_SIZE, w, h);
    SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
    SetPair(film, FILMPROP_POSITION, x, y);
    SetFilmProp(film, FILMPROP_PARENT, &parent);
    const PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    const PixelBuffer* alpha = type == FILMTYPE_WORD_ALPHA_IMAGE ? Plane(film, FILMPROP_ALPHA) : nullptr;
    for (int32_t row = 0; pixels && row < pixels->height; ++row) {
        for (int32_t col = 0; col < pixels->width; ++col) {
            uint8_t* px = pixels->bits + static_cast<size_t>(row) * pixels->stride + 3 * col;
            for (int32_t c = 0; c < 3; ++c)
                px[c] = static_cast<uint8_t>(col * (3 + c) + row * (5 - c) + film);
            if (!alpha) continue;
            // Maps pixel centres to -1..1 across the Film, then turns the distance from the rim
            // back into pixels. In a 64 x 64 sprite, column 2 of row 32 lies about 2.5 pixels
            // inside and gets alpha 157; the corners come out negative and get 0.
            const double dx = (col + 0.5) / w * 2 - 1, dy = (row + 0.5) / h * 2 - 1;
            const double inside = (1 - std::sqrt(dx * dx + dy * dy)) * w / 2;
            alpha->bits[static_cast<size_t>(row) * alpha->stride + col] =
                inside <= 0   ? 0
                : inside >= 4 ? 255
                              : static_cast<uint8_t>(inside * 63);
        }
    }
    return film;
}

struct Sprite {
    // The Film's handle, its top-left corner and its step in pixels per frame.
    int32_t film, x, y, dx, dy;
};

struct Scene {
    int32_t display = -1, background = -1;
    std::vector<Sprite> sprites;
};

// Starts the engine and builds a display, a background and n sprites. The caller must end with
// TerminateQOR before another scene is built.
Scene Build(int32_t n) {
    QorUseManualClock(1);
    // Two places beyond the sprites, for the display and the background.
    const int32_t maxFilms = n + 2;
    SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
    InitializeQOR();
    Scene s;
    s.display = AddFilm(FILMTYPE_WORD_DISPLAY);
    SetPair(s.display, FILMPROP_SIZE, kWidth, kHeight);
    SetPair(s.display, FILMPROP_IMAGE_SIZE, kWidth, kHeight);
    s.background = AddImage(FILMTYPE_WORD_IMAGE, s.display, 0, 0, kWidth, kHeight);
    // A fixed seed repeats the same layout and steps in each run, so timings stay comparable.
    std::mt19937 rng(15);
    std::uniform_int_distribution<int32_t> x(0, kWidth - kSide), y(0, kHeight - kSide), step(-6, 6);
    for (int32_t i = 0; i < n; ++i) {
        // Braces evaluate left to right, which fixes the order of the random draws. A step of 0
        // leaves the sprite still on that axis.
        Sprite sp{0, x(rng), y(rng), step(rng), step(rng)};
        sp.film = AddImage(FILMTYPE_WORD_ALPHA_IMAGE, s.display, sp.x, sp.y, kSide, kSide);
        s.sprites.push_back(sp);
    }
    // Draws the first full picture here, outside the timed loop.
    CallFilmMethod(s.display, FILMMETHOD_REDRAW_NOW, nullptr);
    return s;
}

void MoveAll(Scene& s) {
    for (Sprite& sp : s.sprites) {
        // Turning round before the step keeps x within 0 to 1856: at 1854 with step 5 the sum is
        // 1859, so the step becomes -5 and x becomes 1849.
        if (sp.x + sp.dx < 0 || sp.x + sp.dx > kWidth - kSide) sp.dx = -sp.dx;
        if (sp.y + sp.dy < 0 || sp.y + sp.dy > kHeight - kSide) sp.dy = -sp.dy;
        sp.x += sp.dx;
        sp.y += sp.dy;
        SetPair(sp.film, FILMPROP_POSITION, sp.x, sp.y);
    }
}

void BM_Moving(benchmark::State& state) {
    Scene s = Build(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        // The property calls for the moves are timed together with the redraw.
        MoveAll(s);
        CallFilmMethod(s.display, FILMMETHOD_REDRAW_NOW, nullptr);
    }
    TerminateQOR();
}
BENCHMARK(BM_Moving)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Whole(benchmark::State& state) {
    Scene s = Build(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        // The sprites stay put; refreshing the background, which is as large as the display, makes
        // the whole area due for redrawing.
        CallFilmMethod(s.background, FILMMETHOD_REFRESH, nullptr);
        CallFilmMethod(s.display, FILMMETHOD_REDRAW_NOW, nullptr);
    }
    TerminateQOR();
}
BENCHMARK(BM_Whole)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
