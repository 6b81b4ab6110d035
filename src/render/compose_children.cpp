// Composing every child of a Film into its dirty area, later children over
// earlier ones. A large area is cut into bands of rows that the composition
// threads take at once: a band composes every child into the dirty pixels
// of its rows, so each pixel still sees the children in order on one
// thread, and the bytes are those that one thread gives.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "film/film.h"
#include "film/invalidation.h"
#include "film/region_cover.h"
#include "render/compose.h"
#include "render/compose_context.h"
#include "render/compose_threads.h"
#include "render/pixel_buffer.h"

namespace qor {

namespace {

int64_t Area(const Rect& r) { return (int64_t{r.right} - r.left) * (int64_t{r.bottom} - r.top); }

// The child put down into the dirty part of `within` it covers: the compose
// routines work pixel by pixel, so the bytes are those of any cut of the
// same pixels, and a part that is dirty whole takes one call.
void ComposeChildWithin(Film* film, Film* child, const RegionCover& dirty, const Rect& within) {
    Rect area = child->updateRect;
    if (RectIntersect(area, within) != 0) return;
    ComposeCoverPart(film, child, dirty, area);
}

struct Step {
    Film* film;
    const std::vector<Film*>* children;
    const RegionCover* dirty;
    Rect bounds;  // of the dirty area
    int32_t bands;
};

Rect BandOf(const Step& step, int32_t band) {
    const int64_t height = int64_t{step.bounds.bottom} - step.bounds.top;
    Rect r = step.bounds;
    r.top = static_cast<int32_t>(step.bounds.top + height * band / step.bands);
    r.bottom = static_cast<int32_t>(step.bounds.top + height * (band + 1) / step.bands);
    return r;
}

void ComposeBand(void* context, int32_t band) {
    const Step& step = *static_cast<const Step*>(context);
    const Rect rows = BandOf(step, band);
    for (Film* child : *step.children) ComposeChildWithin(step.film, child, *step.dirty, rows);
}

// Bands write disjoint rows only when every routine is one that writes
// where it is told, reads no plane that the step writes, and the colour and
// the alpha land on the same rows (the parent's origin is 0: the block copy
// and the alpha fills leave it out, the blends add it).
bool SplitsIntoBands(const Film& film, const Film& child) {
    const auto routine = child.composeRectFunc;
    if (routine != BlendCompose && routine != AdjustCopy && routine != OpaqueCopy &&
        routine != TransformCompose)
        return false;
    if (film.image.originX != 0 || film.image.originY != 0) return false;
    const PixelBuffer* colour = routine == OpaqueCopy ? &child.image.pixels : child.image.sourcePixels;
    const PixelBuffer* alpha =
        routine == BlendCompose || routine == TransformCompose ? child.image.sourceAlpha : nullptr;
    for (const PixelBuffer* written :
         {static_cast<const PixelBuffer*>(&film.image.pixels), &film.image.alpha}) {
        if (PlanesOverlap(colour, *written) || PlanesOverlap(alpha, *written)) return false;
    }
    return true;
}

// The bands are cut by the pixels the step puts down: every child in the
// dirty pixels it covers, at most, so that a small area under many
// overlapping children is shared out as its work asks.
int32_t BandsOf(const Film& film, const std::vector<Film*>& children, const RegionCover& dirty,
                const Rect& bounds) {
    if (ComposeThreads() <= 1) return 1;
    const int64_t dirtyPixels = CoverArea(dirty);
    int64_t work = 0;
    for (const Film* child : children) {
        Rect covered = child->updateRect;
        if (RectIntersect(covered, bounds) == 0) work += std::min(Area(covered), dirtyPixels);
    }
    const int32_t bands = BandsFor(work, int64_t{bounds.bottom} - bounds.top);
    if (bands <= 1) return 1;
    for (const Film* child : children) {
        if (!SplitsIntoBands(film, *child)) return 1;
    }
    return bands;
}

}  // namespace

void ComposeChildren(Film* film, const RegionCover& dirty) {
    // The choices and the covered areas are made here, on the drain's
    // thread, before any band reads them.
    thread_local std::vector<Film*> composing;
    composing.clear();
    Film* child = film->firstChild;
    for (int32_t i = 0; i < film->childCount && child; ++i, child = child->nextSibling) {
        ChooseCompose(child);
        if (ComputeUpdateRect(child) == 0 && child->composeRectFunc && child->composeRectFunc != EmptyCompose)
            composing.push_back(child);
        child->needsRedraw = 0;
    }
    const Rect bounds = CoverBounds(dirty);
    Step step{film, &composing, &dirty, bounds, BandsOf(*film, composing, dirty, bounds)};
    RunBands(step.bands, ComposeBand, &step);
}

}  // namespace qor
