// QOR's side: the compose routines that NormalRedraw calls for a child, run
// for every area of the case (the area is the parent's clip rectangle, as in
// a redraw of that dirty rectangle), and the three cross-fade draws.
#include <cstdlib>
#include <memory>
#include <vector>

#include "compare/cases.h"
#include "compare/sides.h"
#include "film/film.h"
#include "film/invalidation.h"
#include "qor/qor.h"
#include "render/compose.h"
#include "render/compose_context.h"
#include "render/pixel_buffer.h"
#include "render/row_blend.h"

namespace qorcmp {

namespace {

// Undoes MakeFilm in reverse: DestroyFilm first, while the structure still exists, then free,
// because the memory came from calloc and not from new.
struct FilmDeleter {
    void operator()(Film* film) const {
        qor::DestroyFilm(film);
        std::free(film);
    }
};
using FilmPtr = std::unique_ptr<Film, FilmDeleter>;

// Builds a film of the given type with an image of the frame's size. ResizeImage is passed no
// dimensions, so imageWidth and imageHeight have to be set before it is called.
FilmPtr MakeFilm(uint32_t type, const Frame& f) {
    Film* film = static_cast<Film*>(std::calloc(1, sizeof(Film)));
    qor::ConstructFilm(film);
    film->type = type;
    film->rect = {0, 0, f.width, f.height};
    film->inUse = 1;
    film->image.imageWidth = f.width;
    film->image.imageHeight = f.height;
    // The flag asks for an alpha plane only when the type carries FILMTYPE_ALPHA; Paint later
    // tests alpha.bits to see whether there is one.
    qor::ResizeImage(film->image, (type & FILMTYPE_ALPHA) ? 1 : 0);
    return FilmPtr(film);
}

// Fills colour and, where the film has an alpha plane, alpha. A destinationAlpha of 0 is not
// transparency but a request for the work's own LayerAlpha; any other value is used for every
// pixel.
void Paint(Film& film, uint8_t (*colour)(int32_t, int32_t, int32_t), Work work, uint8_t destinationAlpha) {
    const PixelBuffer& p = film.image.pixels;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
            uint8_t* px = qor::PixelAddress(p, y, x);
            for (int32_t c = 0; c < 3; ++c) px[c] = colour(x, y, c);
            if (film.image.alpha.bits)
                *qor::PixelAddress(film.image.alpha, y, x) =
                    destinationAlpha ? destinationAlpha : LayerAlpha(work, x, y);
        }
    }
}

// The row blender of the set, for the parent's kind.
qor::RowBlender BlenderOf(const qor::RowBlenderSet& set, Work work) {
    // The choice follows the parent's kind, so both plain blends and the transform use the same
    // `plain` blender.
    return work == Work::kAdjust ? set.adjust : work == Work::kAccumulate ? set.accumulate : set.plain;
}

// `set` null: the blenders composition chooses; otherwise that set's, put in
// place of the chosen one once the pair is bound.
void Compose(benchmark::State& state, Case c, const qor::RowBlenderSet* set) {
    // The defaults fit the two blends, the cases with a plain parent and an alpha child, and also
    // the transform. The copy changes only the child's type; adjusting and accumulating change
    // only the parent's.
    uint32_t parentType = FILMTYPE_WORD_DISPLAY;
    uint32_t childType = FILMTYPE_WORD_ALPHA_IMAGE;
    if (c.work == Work::kCopy) childType = FILMTYPE_WORD_IMAGE;
    if (c.work == Work::kAdjust) parentType = FILMTYPE_WORD_ADJUST_IMAGE;
    if (c.work == Work::kAccumulate) parentType = FILMTYPE_WORD_TRANSPARENT_GROUP;
    FilmPtr parent = MakeFilm(parentType, c.frame);
    FilmPtr child = MakeFilm(childType, c.frame);
    // A group that already holds something, so that alpha accumulates rather
    // than starting from transparent.
    Paint(*parent, BackdropColour, c.work, 128);
    // With 0, the layer's alpha comes from LayerAlpha.
    Paint(*child, LayerColour, c.work, 0);
    // The transform must be complete before the loop, where ChooseCompose looks at the child.
    // UpdateTransform has to follow the assignments, since it derives the matrices from scale and
    // rotation.
    if (c.work == Work::kTransform) {
        child->transform.scaleX = child->transform.scaleY = kTransformScale;
        child->transform.rotation = kTransformRotation;
        qor::UpdateTransform(child->transform);
    }
    const std::vector<Rect> areas = Areas(c);
    for (auto _ : state) {
        // Choosing and binding are timed too, once per iteration and not per tile, so a tiled case
        // adds only the cost of more rectangles. composeRectFunc takes no arguments: it depends on
        // the binding made here and on the clip set below.
        qor::ChooseCompose(child.get());
        child->composeBeginFunc(parent.get(), child.get());
        if (set) qor::Composition().rowBlender = BlenderOf(*set, c.work);
        for (const Rect& a : areas) {
            // The clip holds left, top, right and bottom edges, not a size. On 1280x720 the last
            // tile is x 1216, y 704, 64 wide and 16 high, which becomes {1216, 704, 1280, 720}.
            qor::Composition().clip = {a.x, a.y, a.x + a.w, a.y + a.h};
            child->composeRectFunc();
        }
        benchmark::ClobberMemory();
    }
    CountFrames(state, c);
    // The label records which blender set ran, since the benchmark name does not tell which one
    // composition chose.
    state.SetLabel(set ? set->name : qor::RowBlenders().name);
}

// An effect Film over planes of its own, with one child holding the new
// picture, the way an installed transition sees them.
struct Transition {
    // The two films point at each other and into the buffers below, so a Transition must stay
    // where it was built; Crossfade keeps it behind a unique_ptr. The planes belong to the
    // PageBuffers, not to the films.
    Film film{};
    Film child{};
    PageBuffer pixels, childPixels;

    explicit Transition(const Frame& f) : pixels(Bytes(f)), childPixels(Bytes(f)) {
        Plane(film, pixels, f, BackdropColour);
        Plane(child, childPixels, f, LayerColour);
        film.firstChild = &child;
        film.childCount = 1;
        child.parent = &film;
    }

    static size_t Bytes(const Frame& f) { return static_cast<size_t>(f.width) * 3 * f.height; }

    static void Plane(Film& film, PageBuffer& memory, const Frame& f,
                      uint8_t (*colour)(int32_t, int32_t, int32_t)) {
        const uint32_t stride = static_cast<uint32_t>(f.width) * 3;
        // The inner loop runs over bytes, not pixels: byte 7 of a row is pixel 7 / 3 = 2, channel
        // 7 % 3 = 1, green.
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width * 3; ++x)
                memory.data()[size_t(y) * stride + x] = colour(x / 3, y, x % 3);
        PixelBuffer& p = film.image.pixels;
        p.width = p.clipWidth = f.width;
        p.height = p.clipHeight = f.height;
        p.stride = stride;
        p.bytesPerPixel = 3;
        p.bits = memory.data();
        film.image.imageWidth = f.width;
        film.image.imageHeight = f.height;
        film.rect = {0, 0, f.width, f.height};
    }
};

// Times one of the cross-fade draws on whole frames; `effect` selects which. Attach, draw and
// detach follow the order of a real transition, with only the draw inside the timed loop.
void Crossfade(benchmark::State& state, Case c, int32_t effect) {
    auto scene = std::make_unique<Transition>(c.frame);
    const RedrawFuncs funcs = *GetRedrawFuncs(effect);
    // Any non-zero result is a refusal. The benchmark is then marked as failed and left before the
    // loop, without a detach.
    if (funcs.attach(&scene->film) != 0) {
        state.SkipWithError("attach refused");
        return;
    }
    // Set once after attaching, so this function starts every draw from the same setting.
    scene->film.effectParam1 = 100;
    for (auto _ : state) {
        funcs.draw(&scene->film);
        benchmark::ClobberMemory();
    }
    // Has to run while the scene still exists, as the unique_ptr releases the films and planes on
    // return.
    funcs.detach(&scene->film);
    CountFrames(state, c);
}

}  // namespace

void RegisterQor() {
    for (const Case& c : Cases()) {
        if (c.work != Work::kCrossfade) {
            benchmark::RegisterBenchmark(Name(c, kQor).c_str(), Compose, c, nullptr);
            const bool blends = c.work != Work::kCopy;
            // The extra row is added only if an SSE2 set exists and is not already the vector set;
            // otherwise it could time the same code twice. The copy has no such row because it
            // does not blend. Where none is registered, the table drops the row that Peers()
            // lists.
            if (blends && qor::Sse2RowBlenders() && qor::VectorRowBlenders() != qor::Sse2RowBlenders())
                benchmark::RegisterBenchmark(Name(c, kQorSse2).c_str(), Compose, c, qor::Sse2RowBlenders());
            continue;
        }
        // The three cross-fades differ only in the effect number, so they run on identical
        // pictures.
        benchmark::RegisterBenchmark(Name(c, kQor).c_str(), Crossfade, c, REDRAWFUNC_CROSSFADE_SIMD);
        benchmark::RegisterBenchmark(Name(c, kQorWord).c_str(), Crossfade, c, REDRAWFUNC_CROSSFADE_WORD);
        benchmark::RegisterBenchmark(Name(c, kQorByte).c_str(), Crossfade, c, REDRAWFUNC_CROSSFADE);
    }
}

}  // namespace qorcmp
