// Composition speed: each row blender and the colour-adjusting copy on
// sprite-like rows (megapixels per second, reference and vector sets), each
// blend mode's rows in each kind of parent, and whole 1280 x 720 frames composed
// by NormalRedraw from an opaque background, four 400 x 600 alpha sprites
// and a transparent text-box layer (milliseconds per frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "film/film.h"
#include "film/film_tree.h"
#include "film/invalidation.h"
#include "film/region.h"
#include "render/blend_modes.h"
#include "render/compose.h"
#include "render/pixel_buffer.h"
#include "render/row_blend.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

// Alpha of a soft-edged ellipse filling a w x h box: transparent corners,
// an opaque middle and a few pixels of ramp between them.
uint8_t SpriteAlpha(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Adding 0.5 samples at the pixel's centre, and dx and dy then run from just above -1 to just
    // below 1 across the box, whatever its shape.
    const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
    const double edge = (1 - std::sqrt(dx * dx + dy * dy)) * w / 2;  // pixels inside the rim
    // The ramp is 64 alpha steps per pixel over four pixels. In a 400 x 600 sprite, row 300,
    // column 2 lies just under 2.5 pixels inside the rim and gets 159. An edge below 4 times 64
    // stays under 256, so the cast cannot wrap.
    return edge <= 0 ? 0 : edge >= 4 ? 255 : static_cast<uint8_t>(edge * 64);
}

// Alpha of text: mostly transparent, glyph strokes opaque with soft sides.
uint8_t TextAlpha(int32_t x, int32_t y) {
    const int32_t cx = x % 24, cy = y % 30;
    // A cell is 24 x 30 pixels with a 20 x 24 glyph in its top left corner; the remainder is the
    // gap between letters and lines.
    if (cx >= 20 || cy >= 24) return 0;
    // Strokes are tested before their soft sides, so the bars in glyph rows 3, 11 and 19 stay
    // opaque where they cross columns 1 and 3. Of a cell's 720 pixels 123 are opaque, 147 have
    // alpha 96 and 450 are clear.
    if ((cx % 6 == 2 || cy % 8 == 3)) return 255;
    return (cx % 6 == 1 || cx % 6 == 3) ? 96 : 0;
}

// The sum is meant to wrap at 256, which keeps the colours changing over the whole picture: x 100,
// y 10, channel 0 gives 350, stored as 94.
uint8_t Pattern(int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x * (3 + c) + y * (5 - c)); }

// ---- Row blenders ---------------------------------------------------------

struct Rows {
    // Tightly packed planes: src and dst hold three bytes a pixel, the alphas one, so pixel i is
    // at i * 3 in the first two and at i in the others.
    std::vector<uint8_t> src, dst, srcAlpha, dstAlpha;
};

Rows SpriteRows(int32_t width, int32_t height) {
    // Widening the width first makes the whole product a size_t, not an int32_t that could
    // overflow.
    Rows r{std::vector<uint8_t>(size_t(width) * height * 3), std::vector<uint8_t>(size_t(width) * height * 3),
           std::vector<uint8_t>(size_t(width) * height), std::vector<uint8_t>(size_t(width) * height)};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            r.srcAlpha[i] = SpriteAlpha(x, y, width, height);
            // Every third pixel along a row is clear and the others are 200, so a blender that
            // reads this alpha meets both cases within a few pixels.
            r.dstAlpha[i] = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 200);
            for (int32_t c = 0; c < 3; ++c) {
                r.src[i * 3 + c] = Pattern(x, y, c);
                r.dst[i * 3 + c] = Pattern(y, x, c);
            }
        }
    }
    return r;
}

// The values are the benchmark's second argument. The first three select a RowBlender; kAdjustCopy
// stands for a function with another signature and is called separately.
enum BlenderIndex { kPlain, kAdjust, kAccumulate, kAdjustCopy };

void BM_RowBlend(benchmark::State& state) {
    const qor::RowBlenderSet* set = state.range(0) ? qor::VectorRowBlenders() : &qor::ScalarRowBlenders();
    // Only the vector set can be null, since the scalar one is returned by reference.
    if (!set) {
        state.SkipWithError("no vector set in this build");
        return;
    }
    const auto which = static_cast<BlenderIndex>(state.range(1));
    // kAdjustCopy also ends up with accumulate here, but that pointer is not called: the row loop
    // handles the copy and continues first.
    const qor::RowBlender blend = which == kPlain    ? set->plain
                                  : which == kAdjust ? set->adjust
                                                     : set->accumulate;
    const int32_t opacity = static_cast<int32_t>(state.range(2));
    constexpr int32_t w = 400, h = 600;  // one sprite
    // Built once, outside the timed loop. The destination is not restored between iterations, so
    // each pass starts from the bytes the previous one left.
    Rows rows = SpriteRows(w, h);
    for (auto _ : state) {
        for (int32_t y = 0; y < h; ++y) {
            const size_t i = size_t(y) * w;
            if (which == kAdjustCopy) {
                set->adjustCopy(rows.dst.data() + i * 3, rows.src.data() + i * 3, w, 128, 128);
                continue;
            }
            qor::RowSpan row{rows.dst.data() + i * 3,
                             rows.dstAlpha.data() + i,
                             rows.src.data() + i * 3,
                             rows.srcAlpha.data() + i,
                             opacity,
                             128,
                             128};
            blend(row, w);
        }
        // These two calls make the compiler treat the written pixels as used, so it cannot drop
        // the blending as dead work.
        benchmark::DoNotOptimize(rows.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
    // The library divides a rate counter by the elapsed time. One iteration is 0.24 megapixels, so
    // 1000 iterations in 0.1 seconds show as 2400.
    state.counters["MP/s"] =
        benchmark::Counter(double(state.iterations()) * w * h / 1e6, benchmark::Counter::kIsRate);
    state.SetLabel(std::string(set->name));
}

void RowBlendArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vector", "blender", "opacity"});
    // The copy takes no opacity, so it is registered with 256 alone; a second value would only
    // repeat the measurement. That gives seven cases for each set, 14 in all.
    for (int64_t vector : {0, 1})
        for (int64_t blender : {kPlain, kAdjust, kAccumulate, kAdjustCopy})
            for (int64_t opacity : {256, 200})
                if (blender != kAdjustCopy || opacity == 256) b->Args({vector, blender, opacity});
}
BENCHMARK(BM_RowBlend)->Apply(RowBlendArgs);

// ---- Blend modes ----------------------------------------------------------

// One row per blend mode and kind of parent, the reference row and the one
// composition picks, on the same sprite rows as the normal blenders.
void BM_BlendModeRow(benchmark::State& state) {
    const auto mode = static_cast<qor::BlendMode>(state.range(1));
    const auto kind = static_cast<qor::RowBlendKind>(state.range(2));
    // The scalar table is indexed with the raw arguments, mode first and then kind, so both must
    // be valid enum values, as BlendModeArgs supplies them.
    const qor::RowBlender blend = state.range(0)
                                      ? qor::BlendRowBlender(mode, kind)
                                      : qor::ScalarBlendRows().rows[state.range(1)][state.range(2)];
    constexpr int32_t w = 400, h = 600;
    Rows rows = SpriteRows(w, h);
    for (auto _ : state) {
        for (int32_t y = 0; y < h; ++y) {
            const size_t i = size_t(y) * w;
            qor::RowSpan row{rows.dst.data() + i * 3,
                             rows.dstAlpha.data() + i,
                             rows.src.data() + i * 3,
                             rows.srcAlpha.data() + i,
                             256,
                             128,
                             128};
            blend(row, w);
        }
        benchmark::DoNotOptimize(rows.dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(state.iterations()) * w * h / 1e6, benchmark::Counter::kIsRate);
    // Indexed by the mode's number without a check, so the order must follow qor::BlendMode and a
    // new mode needs a name here. Entry 0 only holds the place of the normal mode, which
    // BlendModeArgs leaves out.
    static const char* const kModes[] = {"normal",  "add",    "subtract", "multiply",  "screen",
                                         "overlay", "darken", "lighten",  "difference"};
    state.SetLabel(std::string(kModes[state.range(1)]) +
                   (state.range(0) ? std::string(" ") + qor::RowBlenders().name : " scalar"));
}

void BlendModeArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vector", "mode", "parent"});
    for (int64_t vector : {0, 1})
        for (int64_t mode = 1; mode < qor::kBlendModes; ++mode)
            for (auto kind :
                 {qor::RowBlendKind::kPlain, qor::RowBlendKind::kAdjust, qor::RowBlendKind::kAccumulate})
                b->Args({vector, mode, static_cast<int64_t>(kind)});
}
BENCHMARK(BM_BlendModeRow)->Apply(BlendModeArgs);

// ---- Whole frames -------------------------------------------------------

struct FilmDeleter {
    void operator()(Film* film) const {
        // The memory comes from calloc, so the Film is torn down by DestroyFilm first and then
        // released with free; delete would not match.
        qor::DestroyFilm(film);
        std::free(film);
    }
};
using FilmPtr = std::unique_ptr<Film, FilmDeleter>;

FilmPtr MakeFilm(uint32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
    Film* film = static_cast<Film*>(std::calloc(1, sizeof(Film)));
    qor::ConstructFilm(film);
    film->type = type;
    // The right and bottom edges are exclusive: x 40 with width 400 ends at 440.
    film->rect = {x, y, x + w, y + h};
    film->inUse = 1;
    // The size goes in before ResizeImage, which is handed only the image and a flag for the alpha
    // plane.
    film->image.imageWidth = w;
    film->image.imageHeight = h;
    qor::ResizeImage(film->image, (type & FILMTYPE_ALPHA) ? 1 : 0);
    return FilmPtr(film);
}

void Paint(Film& film, uint8_t (*alpha)(int32_t, int32_t, int32_t, int32_t)) {
    const PixelBuffer& p = film.image.pixels;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
            uint8_t* px = qor::PixelAddress(p, y, x);
            for (int32_t c = 0; c < 3; ++c) px[c] = Pattern(x, y, c);
            // A Film without an alpha plane gets colours only, and the function passed in is not
            // called.
            if (film.image.alpha.bits)
                *qor::PixelAddress(film.image.alpha, y, x) = alpha(x, y, p.width, p.height);
        }
    }
}

struct Scene {
    // Members are destroyed in reverse order: sprites, text, group, background, display. Each
    // child therefore goes before its parent, and a new member should keep to that.
    FilmPtr display, background, group, text;
    std::vector<FilmPtr> sprites;
};

Scene MakeScene() {
    Scene s;
    s.display = MakeFilm(FILMTYPE_WORD_DISPLAY, 0, 0, kWidth, kHeight);
    s.background = MakeFilm(FILMTYPE_WORD_IMAGE, 0, 0, kWidth, kHeight);
    Paint(*s.background, SpriteAlpha);
    // Each attach appends, so the display's children end up as background, sprites from left to
    // right, then the text layer.
    qor::AttachFilm(s.background.get(), s.display.get(), FILMATTACH_LAST_CHILD);
    const int32_t opacities[] = {256, 256, 200, 128};
    for (int32_t i = 0; i < 4; ++i) {
        // The left edges are 40, 330, 620 and 910. Neighbours overlap by 110 pixels, and the last
        // sprite ends at 1310, 30 pixels past the display's right edge.
        s.sprites.push_back(MakeFilm(FILMTYPE_WORD_ALPHA_IMAGE, 40 + i * 290, 60, 400, 600));
        Paint(*s.sprites.back(), SpriteAlpha);
        s.sprites.back()->opacity = opacities[i];
        qor::AttachFilm(s.sprites.back().get(), s.display.get(), FILMATTACH_LAST_CHILD);
    }
    // A text box: a transparent layer holding a text-like alpha picture.
    s.group = MakeFilm(FILMTYPE_WORD_TRANSPARENT_GROUP, 60, 500, 1160, 200);
    s.text = MakeFilm(FILMTYPE_WORD_TEXT, 20, 20, 1120, 160);
    // The lambda only adapts TextAlpha to the four-parameter pointer Paint takes; it captures
    // nothing, so it converts to one.
    Paint(*s.text, [](int32_t x, int32_t y, int32_t, int32_t) { return TextAlpha(x, y); });
    qor::AttachFilm(s.text.get(), s.group.get(), FILMATTACH_LAST_CHILD);
    qor::AttachFilm(s.group.get(), s.display.get(), FILMATTACH_LAST_CHILD);
    s.group->opacity = 220;
    return s;
}

// Everything changed: the text inside its layer and the whole display.
void MarkAll(Scene& s) {
    // The layer's region is given the text's own rect, which is relative to the layer, while the
    // display's region below is given the full frame from 0, 0.
    qor::RegionAdd(s.group->dirtyRegion, s.text->rect, s.group->rect);
    s.group->needsRedraw = 1;
    qor::RegionAdd(s.display->dirtyRegion, {0, 0, kWidth, kHeight}, s.display->rect);
    s.display->needsRedraw = 1;
    s.display->childrenNeedRedraw = 1;
}

void BM_FullFrame(benchmark::State& state) {
    Scene scene = MakeScene();
    for (auto _ : state) {
        // Marking is repeated for every frame and lies inside the timed loop, so its cost is part
        // of the result.
        MarkAll(scene);
        qor::NormalRedraw(scene.display.get());
        benchmark::DoNotOptimize(scene.display->image.pixels.bits);
        benchmark::ClobberMemory();
    }
    // Counts the display's pixels once however many layers cover them: 0.9216 megapixels a frame,
    // so 2 ms a frame would read 460.8.
    state.counters["MP/s"] =
        benchmark::Counter(double(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
    state.SetLabel(qor::RowBlenders().name);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

}  // namespace
