// Choosing how a child is put down, binding the pair, and the compose
// routines that put it down for one clip rectangle (the context's clip).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "film/film.h"
#include "qor/ext.h"
#include "render/blend_modes.h"
#include "render/compose.h"
#include "render/compose_context.h"
#include "render/pixel_buffer.h"
#include "render/row_blend.h"
#include "render/row_prefetch.h"

namespace qor {

bool FitPlane(Rect& area, const PixelBuffer* plane, int64_t dx, int64_t dy) {
    if (!plane) return true;
    if (!plane->bits) return false;
    const int64_t left = std::max<int64_t>(area.left, -dx);
    const int64_t top = std::max<int64_t>(area.top, -dy);
    const int64_t right = std::min<int64_t>(area.right, PlaneWidth(*plane) - dx);
    const int64_t bottom = std::min<int64_t>(area.bottom, PlaneHeight(*plane) - dy);
    if (right <= left || bottom <= top) return false;
    // Only narrowed, so every edge is still a 32-bit value.
    area = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
    return true;
}

namespace {

// The geometry shared by BlendCompose and AdjustCopy: the clip rectangle
// lands in the parent's planes shifted by the parent's origin, and in the
// child's source planes through the child's origin and position. The area is
// first narrowed to the part inside every plane the step touches, so that the
// four views cover the same pixels and nothing is read or written outside a
// plane. False when no part is left.
bool PlaceArea(ComposeContext& c, const PixelBuffer* srcColour, const PixelBuffer* srcAlpha,
               const PixelBuffer* dstColour, const PixelBuffer* dstAlpha) {
    const Film& parent = *c.parent;
    const Film& child = *c.child;
    const int64_t dstDx = parent.image.originX;
    const int64_t dstDy = parent.image.originY;
    const int64_t srcDx = int64_t{child.image.originX} - child.rect.left;
    const int64_t srcDy = int64_t{child.image.originY} - child.rect.top;
    Rect area = c.clip;
    if (RectIsEmpty(area)) return false;
    if (!FitPlane(area, dstColour, dstDx, dstDy) || !FitPlane(area, dstAlpha, dstDx, dstDy) ||
        !FitPlane(area, srcColour, srcDx, srcDy) || !FitPlane(area, srcAlpha, srcDx, srcDy))
        return false;
    c.dstX = static_cast<int32_t>(area.left + dstDx);
    c.dstY = static_cast<int32_t>(area.top + dstDy);
    c.srcX = static_cast<int32_t>(area.left + srcDx);
    c.srcY = static_cast<int32_t>(area.top + srcDy);
    c.width = area.right - area.left;
    c.height = area.bottom - area.top;
    return true;
}

// A stand-in source alpha plane of 255 for the whole area, every row the same
// bytes (stride 0).
bool MakeOpaqueAlphaView(PixelBuffer& view, int32_t width, int32_t height) {
    const uint8_t* row = OpaqueAlphaRow(width);
    if (!row) return false;
    view = PixelBuffer{width, height, width, height, 0, const_cast<uint8_t*>(row), 1};
    return true;
}

bool Bound(const ComposeContext& c) { return c.parent && c.child; }

// PixelAddress(view, row, 0), inline: composition asks for four of them a row.
uint8_t* RowOf(const PixelBuffer& view, int32_t row) {
    return view.bits ? view.bits + static_cast<ptrdiff_t>(row) * static_cast<ptrdiff_t>(view.stride)
                     : nullptr;
}

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

PixelOffset OpaqueCopyOffset(const Film& child) {
    return {int64_t{child.image.originX} - child.rect.left, int64_t{child.image.originY} - child.rect.top};
}

void ChooseCompose(Film* child) {
    if (!child) return;
    if (child->opacity == 0) {
        child->composeRectFunc = EmptyCompose;
        return;
    }
    child->composeRectFunc = BlendCompose;
    child->composeBeginFunc = PrepareCompose;
    child->composeResetFunc = ResetCompose;
    // A transformed Film is sampled, whatever its type (a display draws nothing).
    if (Transformed(*child) && child->type != FILMTYPE_WORD_DISPLAY) {
        child->composeRectFunc = TransformCompose;
        return;
    }
    switch (child->type) {
        case FILMTYPE_WORD_IMAGE:
            // A blend mode needs the destination: the block copy cannot serve it.
            if (child->image.pixelFormat == kPixelFormatDefault && child->opacity == 256 &&
                child->blendMode == QORBLEND_NORMAL)
                child->composeRectFunc = OpaqueCopy;
            break;
        case FILMTYPE_WORD_DISPLAY:
            child->composeRectFunc = EmptyCompose;
            break;
        case FILMTYPE_WORD_ADJUST_IMAGE:
            child->composeRectFunc = AdjustCopy;
            break;
        default:
            break;
    }
}

void PrepareCompose(Film* parent, Film* child) {
    ComposeContext& c = Composition();
    c.parent = parent;
    c.child = child;
    if (!parent || !child) return;
    c.opacity = child->opacity;
    c.brightness = child->colorAdjust.brightness;
    c.saturation = child->colorAdjust.saturation;
    c.blendKind = (parent->type & FILMTYPE_TRANSPARENT)    ? RowBlendKind::kAccumulate
                  : (parent->type & FILMTYPE_COLOR_ADJUST) ? RowBlendKind::kAdjust
                                                           : RowBlendKind::kPlain;
    c.rowBlender = BlendRowBlender(static_cast<BlendMode>(child->blendMode), c.blendKind);
}

int32_t ResetCompose() {
    ClearComposition(Composition());
    return 0;
}

void BlendCompose() {
    ComposeContext& c = Composition();
    if (!Bound(c) || c.child->opacity == 0 || !c.rowBlender) return;
    Film& parent = *c.parent;
    Film& child = *c.child;
    const PixelBuffer* srcColour = child.image.sourcePixels;
    const PixelBuffer* srcAlpha = child.image.sourceAlpha;
    if (!srcColour) return;
    // A source without alpha memory (a plain image below full opacity) counts
    // as opaque: it is blended at its opacity, never read through the
    // missing plane.
    const bool opaqueSource = !srcAlpha || !srcAlpha->bits;
    const bool accumulate = c.blendKind == RowBlendKind::kAccumulate;
    if (!PlaceArea(c, srcColour, opaqueSource ? nullptr : srcAlpha, &parent.image.pixels,
                   accumulate ? &parent.image.alpha : nullptr))
        return;
    MakeView(c.srcColour, *srcColour, c.srcX, c.srcY, c.width, c.height);
    if (opaqueSource) {
        if (!MakeOpaqueAlphaView(c.srcAlpha, c.width, c.height)) return;
    } else {
        MakeView(c.srcAlpha, *srcAlpha, c.srcX, c.srcY, c.width, c.height);
    }
    MakeView(c.dstColour, parent.image.pixels, c.dstX, c.dstY, c.width, c.height);
    MakeView(c.dstAlpha, parent.image.alpha, c.dstX, c.dstY, c.width, c.height);
    c.cursor.opacity = c.opacity;
    c.cursor.brightness = c.brightness;
    c.cursor.saturation = c.saturation;
    const int64_t colourBytes = int64_t{c.width} * 3;
    // Only the sources are asked for: the destination has just been drawn
    // by the children under this one, and asking for it again costs time.
    RowPrefetch ahead(c.height, colourBytes);
    ahead.Add(c.srcColour.bits, c.srcColour.stride, colourBytes);
    if (c.srcAlpha.stride != 0) ahead.Add(c.srcAlpha.bits, c.srcAlpha.stride, c.width);
    ahead.Start();
    for (int32_t r = 0; r < c.height; ++r) {
        ahead.Next();
        c.cursor.dst = RowOf(c.dstColour, r);
        c.cursor.dstAlpha = accumulate ? RowOf(c.dstAlpha, r) : nullptr;
        c.cursor.src = RowOf(c.srcColour, r);
        c.cursor.srcAlpha = RowOf(c.srcAlpha, r);
        c.rowBlender(c.cursor, c.width);
    }
}

void AdjustCopy() {
    ComposeContext& c = Composition();
    if (!Bound(c) || c.child->opacity == 0) return;
    Film& parent = *c.parent;
    const PixelBuffer* src = c.child->image.sourcePixels;
    if (src && PlaceArea(c, src, nullptr, &parent.image.pixels, nullptr)) {
        MakeView(c.srcColour, *src, c.srcX, c.srcY, c.width, c.height);
        MakeView(c.dstColour, parent.image.pixels, c.dstX, c.dstY, c.width, c.height);
        const RowAdjuster adjust = RowBlenders().adjustCopy;
        const int64_t colourBytes = int64_t{c.width} * 3;
        RowPrefetch ahead(c.height, colourBytes);
        ahead.Add(c.srcColour.bits, c.srcColour.stride, colourBytes);
        ahead.Start();
        for (int32_t r = 0; r < c.height; ++r) {
            ahead.Next();
            adjust(RowOf(c.dstColour, r), RowOf(c.srcColour, r), c.width, c.brightness, c.saturation);
        }
    }
    // The alpha fill takes the clip rectangle as it is, without the parent's
    // origin, and clamps it in place.
    if (parent.type & FILMTYPE_TRANSPARENT) FillRectByte(parent.image.alpha, c.clip, 255);
}

void OpaqueCopy() {
    ComposeContext& c = Composition();
    if (!Bound(c) || c.child->opacity == 0) return;
    Film& parent = *c.parent;
    Film& child = *c.child;
    const Rect& clip = c.clip;
    // Placed at the clip rectangle itself; Blit clips against both planes.
    const PixelOffset from = OpaqueCopyOffset(child);
    const int64_t srcX = clip.left + from.dx;
    const int64_t srcY = clip.top + from.dy;
    const int64_t width = int64_t{clip.right} - clip.left;
    const int64_t height = int64_t{clip.bottom} - clip.top;
    if (FitsInt32(srcX) && FitsInt32(srcY) && FitsInt32(width) && FitsInt32(height))
        Blit(parent.image.pixels, clip.left, clip.top, static_cast<int32_t>(width),
             static_cast<int32_t>(height), child.image.pixels, static_cast<int32_t>(srcX),
             static_cast<int32_t>(srcY));
    if (parent.type & FILMTYPE_TRANSPARENT) FillRectByte(parent.image.alpha, c.clip, 255);
}

void EmptyCompose() {}

}  // namespace qor
