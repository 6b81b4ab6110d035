// A whole scene driven through the exports as a host drives it: a 1280 x 720
// display with an opaque background, four alpha sprites and a text box (a
// translucent panel under a text Film). Each benchmark makes one change and
// redraws the display at once (FILMMETHOD_REDRAW_NOW, the engine in its
// draining mode, so the work runs on this thread): the whole display
// recomposed, one glyph typed, one sprite moved. The "frame" variants also
// advance the manual clock by one frame, so that the worker presents the
// changed area, and count the CPU time of both threads.
//
// After the run a table gives milliseconds per frame and the share of one
// core that 30 such frames a second cost.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host_films.h"
#include "qor/host.h"
#include "qor/qor.h"
#include "report/median_table.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kFps = 30;
constexpr uint32_t kFrameMs = 1000 / kFps;
constexpr int32_t kSpriteWidth = 300, kSpriteHeight = 400;
constexpr int32_t kTextLines = 6, kTextColumns = 44;

using qorbench::AddSizedFilm;
using qorbench::Call;
using qorbench::Paint;
using qorbench::Plane;
using qorbench::SetInt;
using qorbench::SetPair;

uint8_t Landscape(int32_t x, int32_t y, int32_t c) {
    return static_cast<uint8_t>((x / 4 + y / 3) * (c + 1) + 60 * c);
}
uint8_t Figure(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x * (3 + c) + y * (5 - c)); }
uint8_t Dark(int32_t, int32_t, int32_t c) { return static_cast<uint8_t>(20 + 10 * c); }

// A soft-edged ellipse filling the sprite: transparent corners, an opaque
// body and a 4-pixel rim.
uint8_t FigureAlpha(int32_t x, int32_t y) {
    const double dx = (x + 0.5) / kSpriteWidth * 2 - 1, dy = (y + 0.5) / kSpriteHeight * 2 - 1;
    const double inside = (1 - std::sqrt(dx * dx + dy * dy)) * kSpriteWidth / 2;
    return inside <= 0 ? 0 : inside >= 4 ? 255 : static_cast<uint8_t>(inside * 63);
}
uint8_t PanelAlpha(int32_t, int32_t) { return 160; }

// One page of full-width hiragana (two-byte Shift-JIS), lines ended by line
// feeds; every character is one display unit.
std::string Page() {
    std::string text;
    for (int32_t line = 0; line < kTextLines; ++line) {
        for (int32_t column = 0; column < kTextColumns; ++column) {
            text += static_cast<char>(0x82);
            text += static_cast<char>(0x9F + (line * kTextColumns + column) % 83);
        }
        if (line + 1 < kTextLines) text += '\n';
    }
    return text;
}

struct Scene {
    int32_t display = -1, background = -1, panel = -1, text = -1;
    int32_t sprites[4] = {-1, -1, -1, -1};
    QorHandle dc = 0;
    std::string page = Page();
    int32_t shown = 0;       // characters of the page typed so far
    int32_t spriteStep = 4;  // the moving sprite goes back and forth
    bool glyphsDrawn = false;
};

Scene scene;

bool BuildScene() {
    if (QorUseManualClock(1) != 0) return false;
    const int32_t maxFilms = 16;
    const int32_t fps = kFps;
    SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
    SetQORSetting(QORSETTING_FPS, &fps);
    if (InitializeQOR() != 0) return false;
    scene.display = AddFilm(FILMTYPE_WORD_DISPLAY);
    scene.dc = QorCreateMemoryDc(kWidth, kHeight);
    const intptr_t dc = scene.dc;
    SetFilmProp(scene.display, FILMPROP_TARGET_DC, &dc);
    SetPair(scene.display, FILMPROP_SIZE, kWidth, kHeight);
    SetPair(scene.display, FILMPROP_IMAGE_SIZE, kWidth, kHeight);
    scene.background = AddSizedFilm(FILMTYPE_WORD_IMAGE, scene.display, 0, 0, kWidth, kHeight);
    Paint(scene.background, Landscape, nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        scene.sprites[i] = AddSizedFilm(FILMTYPE_WORD_ALPHA_IMAGE, scene.display, 40 + 300 * i,
                                        60 + 30 * (i % 2), kSpriteWidth, kSpriteHeight);
        Paint(scene.sprites[i], Figure, FigureAlpha);
    }
    scene.panel = AddSizedFilm(FILMTYPE_WORD_ALPHA_IMAGE, scene.display, 60, 500, 1160, 200);
    Paint(scene.panel, Dark, PanelAlpha);
    scene.text = AddSizedFilm(FILMTYPE_WORD_TEXT, scene.display, 80, 520, 1120, 160);
    SetFilmProp(scene.text, FILMPROP_TEXT, scene.page.c_str());
    Call(scene.display, FILMMETHOD_REDRAW_NOW);
    QorAdvanceClock(kFrameMs);
    // Type the first character once to learn whether this machine has a face
    // that draws glyphs; without one, typing frames would cost nothing.
    SetInt(scene.text, FILMPROP_TEXT_COUNT, 1);
    const PixelBuffer* alpha = Plane(scene.text, FILMPROP_ALPHA);
    for (int32_t y = 0; alpha && alpha->bits && y < 24 && y < alpha->height; ++y)
        for (int32_t x = 0; x < 24 && x < alpha->width; ++x)
            scene.glyphsDrawn =
                scene.glyphsDrawn || alpha->bits[static_cast<size_t>(y) * alpha->stride + x] != 0;
    scene.shown = 1;
    Call(scene.display, FILMMETHOD_REDRAW_NOW);
    return true;
}

enum class Change { kWhole, kGlyph, kSprite };

// The change of one frame; a full page of text starts over outside the timing.
void MakeChange(benchmark::State& state, Change change) {
    switch (change) {
        case Change::kWhole:
            Call(scene.background, FILMMETHOD_REFRESH);
            break;
        case Change::kGlyph:
            if (scene.shown == kTextLines * kTextColumns) {
                state.PauseTiming();
                Call(scene.text, FILMMETHOD_CLEAR_TEXT);
                SetFilmProp(scene.text, FILMPROP_TEXT, scene.page.c_str());
                Call(scene.display, FILMMETHOD_REDRAW_NOW);
                scene.shown = 0;
                state.ResumeTiming();
            }
            SetInt(scene.text, FILMPROP_TEXT_COUNT, ++scene.shown);
            break;
        case Change::kSprite: {
            int32_t x = 0;
            GetFilmProp(scene.sprites[1], FILMPROP_X, &x);
            if (x > 400 || x < 300) scene.spriteStep = -scene.spriteStep;
            SetInt(scene.sprites[1], FILMPROP_X, x + scene.spriteStep);
            break;
        }
    }
}

void Frame(benchmark::State& state, Change change, bool present) {
    for (auto _ : state) {
        MakeChange(state, change);
        Call(scene.display, FILMMETHOD_REDRAW_NOW);
        if (present) QorAdvanceClock(kFrameMs);
    }
}

struct Row {
    Change change;
    const char* id;
    const char* title;
};
const Row kRows[] = {
    {Change::kWhole, "whole", "whole display recomposed"},
    {Change::kGlyph, "glyph", "one glyph typed"},
    {Change::kSprite, "sprite", "one 300x400 sprite moved by 4 pixels"},
};

std::string Name(const Row& row, bool present) {
    return std::string("scene/") + row.id + (present ? "/frame" : "/compose");
}

void PrintTable(const qorbench::MedianCollector& results, const std::string& machine) {
    std::printf("\nScene frames: 1280x720 display, background, four 300x400 alpha sprites, text box\n");
    std::printf("Machine at start: %s\n", machine.c_str());
    if (!scene.glyphsDrawn)
        std::printf("WARNING: no font face drew a glyph; the typing figures are not meaningful\n");
    std::printf("\n%-38s %11s %11s %11s %12s %12s\n", "frame", "compose ms", "frame ms", "frame ms",
                "one core at", "one core at");
    std::printf("%-38s %11s %11s %11s %12s %12s\n", "", "(CPU)", "(CPU)", "(wall)", "30 fps", "30 fps");
    std::printf("%-38s %11s %11s %11s %12s %12s\n", "", "", "", "", "(compose)", "(frame)");
    int repetitions = 0;
    for (const Row& row : kRows) {
        const qorbench::Measure* compose = results.Find(Name(row, false));
        const qorbench::Measure* frame = results.Find(Name(row, true));
        if (!compose && !frame) continue;
        const qorbench::Measure none{};
        const qorbench::Measure& c = compose ? *compose : none;
        const qorbench::Measure& f = frame ? *frame : none;
        repetitions = std::max({repetitions, c.repetitions, f.repetitions});
        std::printf("%-38s %11.4f %11.4f %11.4f %11.2f%% %11.2f%%\n", row.title, c.cpuMs, f.cpuMs, f.realMs,
                    c.cpuMs * kFps / 10, f.cpuMs * kFps / 10);
    }
    std::printf(
        "\nMedians of %d run%s. compose: the change and the redraw, on this thread. frame: the same,\n",
        repetitions, repetitions == 1 ? "" : "s");
    std::printf(
        "then the worker presents the changed area: CPU of both threads, and wall time with the "
        "hand-over.\n");
    const qorbench::Measure* whole = results.Find(Name(kRows[0], false));
    const qorbench::Measure* glyph = results.Find(Name(kRows[1], false));
    if (whole && glyph && whole->cpuMs > 0) {
        const double share = glyph->cpuMs / whole->cpuMs * 100;
        std::printf("\nTargets\n  %-8s %-70s %5.2f%% (under 2%%)\n", share < 2 ? "met" : "NOT MET",
                    "typing frame / whole recomposition (compose)", share);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string machine = qorbench::MachineLine();
    if (!BuildScene()) {
        std::fprintf(stderr, "the engine did not start\n");
        return 1;
    }
    for (const Row& row : kRows) {
        benchmark::RegisterBenchmark(Name(row, false).c_str(), Frame, row.change, false);
        benchmark::RegisterBenchmark(Name(row, true).c_str(), Frame, row.change, true)
            ->MeasureProcessCPUTime();
    }
    qorbench::MedianCollector results;
    const int status = qorbench::RunBenchmarks(argc, argv, results);
    TerminateQOR();
    QorDeleteDc(scene.dc);
    if (status == 0) PrintTable(results, machine);
    return status;
}
