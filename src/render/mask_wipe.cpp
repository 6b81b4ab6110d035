// Mask wipe: the old picture gives way to the first child's, pixel by pixel
// in the order of the child's mask values, with a soft edge. Pixels where the
// two pictures agreed at install time are left out for good.
#include "film/film.h"
#include "render/compose_threads.h"
#include "render/effect_kernels.h"
#include "render/effect_state.h"
#include "render/effects.h"

namespace qor {
namespace {

EffectStates<MaskWipeState> states;

// Whether the mask plane holds width x height bytes that may be read.
bool MaskUsable(const PixelBuffer& mask, int32_t width, int32_t height) {
    return mask.bits != nullptr && mask.bytesPerPixel == 1 && mask.width >= width && mask.height >= height &&
           mask.stride >= static_cast<uint32_t>(width);
}

void BuildMap(MaskWipeState& state, const Film& child) {
    const ColourRows& old = state.snapshot.rows;
    const ColourRows neu = ColourRowsOf(child.image.pixels);
    const PixelBuffer& mask = child.image.mask;
    const int32_t width = CommonWidth({old, neu});
    const int32_t height = CommonHeight({old, neu});
    if (!MaskUsable(mask, width, height)) return;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* o = old.Row(y);
        const uint8_t* n = neu.Row(y);
        const uint8_t* rule = mask.bits + static_cast<size_t>(y) * mask.stride;
        uint8_t* map = state.map.get() + static_cast<size_t>(y) * old.width;
        for (int32_t x = 0; x < width; ++x, o += 3, n += 3) {
            const bool same = o[0] == n[0] && o[1] == n[1] && o[2] == n[2];
            map[x] = same ? 0 : static_cast<uint8_t>(rule[x] | 1);
        }
    }
}

// One draw's rows, cut into bands of rows for the composition threads; the
// bands write rows of their own and share only what they read.
struct WipeBands {
    ColourRows dst;
    ColourRows old;
    ColourRows neu;
    const uint8_t* map;  // rows of old.width bytes
    int32_t width;
    int32_t height;
    int32_t bands;
    WipeWeights weights;
};

void WipeBand(void* context, int32_t band) {
    static const MaskWipeRowKernel wipeRow = MaskWipeRowFor(ChosenInstructionSet());
    const WipeBands& wipe = *static_cast<const WipeBands*>(context);
    const int32_t end = static_cast<int32_t>(int64_t{wipe.height} * (band + 1) / wipe.bands);
    for (int32_t y = static_cast<int32_t>(int64_t{wipe.height} * band / wipe.bands); y < end; ++y) {
        const uint8_t* map = wipe.map + static_cast<size_t>(y) * wipe.old.width;
        wipeRow(wipe.dst.Row(y), wipe.old.Row(y), wipe.neu.Row(y), map, wipe.width, wipe.weights);
    }
}

}  // namespace

int32_t MaskWipeAttach(Film* film) {
    const Film* child = film->firstChild;
    if (child == nullptr) return -1;
    const FilmImage& own = film->image;
    const FilmImage& next = child->image;
    if (next.imageWidth != own.imageWidth || next.imageHeight != own.imageHeight ||
        next.maskWidth != next.imageWidth || next.maskHeight != next.imageHeight) {
        return -1;
    }
    MaskWipeState* state = states.Add(film);
    if (state == nullptr) return -1;
    if (!CopyPlane(state->snapshot, own.pixels)) {
        states.Remove(film);
        return -1;
    }
    const size_t mapBytes = static_cast<size_t>(state->snapshot.rows.width) * state->snapshot.rows.height;
    state->map.reset(new (std::nothrow) uint8_t[mapBytes]());
    if (state->map == nullptr) {
        states.Remove(film);
        return -1;
    }
    BuildMap(*state, *child);
    return 0;
}

void MaskWipeDetach(Film* film) { states.Remove(film); }

int32_t MaskWipeDraw(Film* film) {
    const MaskWipeState* state = states.Find(film);
    const Film* child = film->firstChild;
    if (state != nullptr && child != nullptr) {
        const ColourRows dst = ColourRowsOf(film->image.pixels);
        const ColourRows& old = state->snapshot.rows;
        const ColourRows neu = ColourRowsOf(child->image.pixels);
        WipeBands wipe{
            dst, old, neu, state->map.get(), CommonWidth({dst, old, neu}), CommonHeight({dst, old, neu}),
            1,   {}};
        const int32_t a = child->effectLevel;
        BuildWipeWeights(wipe.weights, int64_t{a} - child->effectParam1 + 256, a);
        wipe.bands = BandsFor(int64_t{wipe.width} * wipe.height, wipe.height);
        RunBands(wipe.bands, WipeBand, &wipe);
    }
    FinishEffectDraw(film);
    return 0;
}

}  // namespace qor
