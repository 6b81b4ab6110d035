#include "film/region.h"

#include <cstdint>
#include <cstdlib>

#include "platform/wrap.h"

namespace qor {
namespace {

// N has exactly three edges inside E: cut it down to the part outside E.
void TrimNew(Rect& n, const Rect& e) {
    if (n.left < e.left) {
        n.right = e.left;
    } else if (n.right > e.right) {
        n.left = e.right;
    } else if (n.top < e.top) {
        n.bottom = e.top;
    } else {
        n.top = e.bottom;
    }
}

// Writes the remainder E' and the second piece X, skipping empty ones; the
// pieces together are E minus N.
int32_t KeepPieces(const Rect& rest, const Rect& x, Rect* out) {
    int32_t kept = 0;
    if (!RectIsEmpty(rest)) out[kept++] = rest;
    if (!RectIsEmpty(x)) out[kept++] = x;
    return kept;
}

int32_t SplitBand(Rect e, const Rect& n, Rect* out) {
    Rect x = e;
    if (e.left < n.left || e.right > n.right) {
        e.right = n.left;  // vertical band: the parts left and right of it
        x.left = n.right;
    } else {
        e.bottom = n.top;  // horizontal band: the parts above and below it
        x.top = n.bottom;
    }
    return KeepPieces(e, x, out);
}

int32_t SplitCorner(Rect e, const Rect& n, Rect* out) {
    Rect x = e;
    if (e.top <= n.top) {
        e.bottom = n.top;  // full-width strip above N
        x.top = n.top;
    } else {
        e.top = n.bottom;  // full-width strip below N
        x.bottom = n.bottom < x.bottom ? n.bottom : x.bottom;
    }
    if (e.left <= n.left) {
        x.right = n.left;  // beside N on the left, over the shared rows
    } else {
        x.left = n.right;  // beside N on the right
    }
    return KeepPieces(e, x, out);
}

}  // namespace

void RegionInit(RegionList& list) {
    list.count = 0;
    list.rects = nullptr;
}

void RegionDestroy(RegionList& list) { RegionClear(list); }

int32_t RegionCount(const RegionList& list) { return list.count; }

void RegionGetRect(const RegionList& list, int32_t i, Rect& out) {
    out = Rect{0, 0, 0, 0};
    if (i >= 0 && i < list.count) out = list.rects[i];
}

void RegionClear(RegionList& list) {
    std::free(list.rects);
    RegionInit(list);
}

int32_t RegionAdd(RegionList& list, const Rect& rect, const Rect& bounds) {
    Rect n = rect;
    const Rect area{0, 0, wrap::Sub(bounds.right, bounds.left), wrap::Sub(bounds.bottom, bounds.top)};
    if (RectIntersect(n, area) != 0) return 0;

    // On allocation failure the list stays as it was: the area is then
    // missing from the next redraw, which is better than losing the list.
    if (list.count <= 0) {
        auto* one = static_cast<Rect*>(std::malloc(sizeof(Rect)));
        if (one == nullptr) return 0;
        std::free(list.rects);
        one[0] = n;
        list.rects = one;
        list.count = 1;
        return 0;
    }
    if (list.count > (INT32_MAX - 1) / 2) return 0;
    // Each old rectangle leaves at most two pieces, and N comes last.
    auto* out = static_cast<Rect*>(std::malloc((2 * static_cast<size_t>(list.count) + 1) * sizeof(Rect)));
    if (out == nullptr) return 0;

    int32_t kept = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        const Rect e = list.rects[i];
        switch (RectClassify(n, e)) {
            case 16:  // disjoint
                out[kept++] = e;
                break;
            case 15:  // already covered: the list stays exactly as it was
                std::free(out);
                return 0;
            case 0:  // E lies strictly inside N
                break;
            case 7:
            case 11:
            case 13:
            case 14:
                TrimNew(n, e);
                out[kept++] = e;
                break;
            case 3:
            case 12:
                kept += SplitBand(e, n, out + kept);
                break;
            default:
                kept += SplitCorner(e, n, out + kept);
                break;
        }
    }
    out[kept] = n;
    std::free(list.rects);
    list.rects = out;
    list.count = kept + 1;
    return 0;
}

int32_t RegionAddList(RegionList& dst, const RegionList& src, const Rect& offset, const Rect& bounds) {
    // Copies first: offset and bounds may live in records the additions touch,
    // and src may be dst itself, whose array each addition replaces.
    const int32_t count = src.count;
    const int32_t dx = offset.left;
    const int32_t dy = offset.top;
    const Rect clip = bounds;
    for (int32_t i = 0; i < count; ++i) {
        Rect r;
        RegionGetRect(src, i, r);
        r = Rect{wrap::Add(r.left, dx), wrap::Add(r.top, dy), wrap::Add(r.right, dx), wrap::Add(r.bottom, dy)};
        RegionAdd(dst, r, clip);
    }
    return 0;
}

}  // namespace qor
