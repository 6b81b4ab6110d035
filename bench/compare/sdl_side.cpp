// SDL2's side: SDL_BlitSurface of the same layer (a straight-alpha ARGB8888
// surface with blending, or the opaque picture without) onto 24-bit and
// 32-bit surfaces, once per area.
#include <SDL.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "compare/cases.h"
#include "compare/sides.h"

namespace qorcmp {

namespace {

// An SDL surface over memory allocated here, so that its rows start on a page like those of the
// other engines. SDL does not own pixels passed in this way: the destructor frees the surface, and
// the buffer goes afterwards with the members. `surface` must stay declared after `pitch` and
// `memory`, which its initialiser uses.
struct Surface {
    int pitch;
    PageBuffer memory;
    SDL_Surface* surface;

    // Rows are rounded up to 4 bytes: 5 pixels of 3 bytes are 15, so the pitch is 16.
    Surface(uint32_t format, const Frame& f)
        : pitch((f.width * SDL_BYTESPERPIXEL(format) + 3) / 4 * 4),
          memory(static_cast<size_t>(pitch) * f.height),
          surface(SDL_CreateRGBSurfaceWithFormatFrom(memory.data(), f.width, f.height,
                                                     SDL_BYTESPERPIXEL(format) * 8, pitch, format)) {}
    ~Surface() { SDL_FreeSurface(surface); }
    // A copy would free the same SDL surface twice.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Straight colour; formats with alpha carry `alpha` (or the layer's).
    void Fill(const Frame& f, uint8_t (*colour)(int32_t, int32_t, int32_t), Work work, uint8_t alpha) {
        // An alpha of 0 stands for the layer's own alpha, as in the fills of the other engines.
        for (int32_t y = 0; y < f.height; ++y) {
            for (int32_t x = 0; x < f.width; ++x) {
                const uint8_t a = alpha ? alpha : LayerAlpha(work, x, y);
                // SDL_MapRGBA takes red first, while channel 0 is blue, hence the order 2, 1, 0.
                // For formats without alpha it ignores `a`.
                const Uint32 pixel =
                    SDL_MapRGBA(surface->format, colour(x, y, 2), colour(x, y, 1), colour(x, y, 0), a);
                uint8_t* at = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch +
                              x * surface->format->BytesPerPixel;
                std::memcpy(at, &pixel, surface->format->BytesPerPixel);  // little-endian: low bytes first
            }
        }
    }
};

// `mode` is applied to the source surface, which is where SDL keeps the blend mode of a blit.
struct Setup {
    uint32_t source, destination;
    SDL_BlendMode mode;
};

// BGR24 names the byte order in memory, blue first, the same layout as QOR's 24-bit planes. RGB888
// is SDL's 32-bit format with an unused byte, shown as XRGB8888 in the table. The last return
// serves the ARGB destination and also any name not matched above.
Setup SetupOf(std::string_view engine) {
    if (engine == kSdlCopy24) return {SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_BGR24, SDL_BLENDMODE_NONE};
    if (engine == kSdlBlend24) return {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR24, SDL_BLENDMODE_BLEND};
    if (engine == kSdlBlend32) return {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_BLEND};
    return {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND};
}

void Blit(benchmark::State& state, Case c, const char* engine) {
    const Setup s = SetupOf(engine);
    Surface source(s.source, c.frame), destination(s.destination, c.frame);
    // SDL returns null when it cannot create a surface. The check comes before Fill, which reads
    // the surface's format.
    if (!source.surface || !destination.surface) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    source.Fill(c.frame, LayerColour, c.work, 0);
    // The accumulating case needs a half-covered destination, 128 as on QOR's side; the others get
    // an opaque one.
    destination.Fill(c.frame, BackdropColour, c.work, c.work == Work::kAccumulate ? 128 : 255);
    // Set explicitly in both directions, because SDL2 turns blending on by default for surfaces
    // with alpha.
    SDL_SetSurfaceBlendMode(source.surface, s.mode);
    const std::vector<Rect> areas = Areas(c);
    for (auto _ : state) {
        for (const Rect& a : areas) {
            // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so
            // both rectangles are made afresh for each area.
            SDL_Rect from{a.x, a.y, a.w, a.h}, to{a.x, a.y, a.w, a.h};
            SDL_BlitSurface(source.surface, &from, destination.surface, &to);
        }
        benchmark::ClobberMemory();
    }
    CountFrames(state, c);
}

}  // namespace

// Takes its engines from Peers() by the prefix "sdl", so a name without it gets no benchmark here.
// Surfaces are created inside Blit, not at registration, so only running cases hold memory.
void RegisterSdl() {
    for (const Case& c : Cases())
        for (const Peer& p : Peers(c.work))
            if (std::strncmp(p.engine, "sdl", 3) == 0)
                benchmark::RegisterBenchmark(Name(c, p.engine).c_str(), Blit, c, p.engine);
}

}  // namespace qorcmp
