// Composition of transformed Films: every parent pixel of the clip rectangle
// takes its colour from the Film's picture at the point the inverse
// transform gives for the pixel's centre, nearest or bilinear, and a row of
// such samples goes through the pair's row blender as a row of an alpha
// image would. Points outside what the Film shows are transparent, so its
// edges are smoothed by the bilinear filter and the blender skips them.
//
// Integer arithmetic throughout: a point is Q16, and stepping one pixel
// along a row adds the matrix column exactly, so every row is the same
// whichever clip rectangle it starts in.
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "film/film.h"
#include "qor/ext.h"
#include "render/compose.h"
#include "render/compose_context.h"
#include "render/pixel_buffer.h"
#include "render/row_blend.h"

namespace qor {

namespace {

using Wide = __int128;

// The Film's picture as composition reads it: the source planes, the origin
// through which film-local points reach them, and the film-local pixels that
// may be sampled (shown by the Film and inside both planes).
struct Picture {
    const PixelBuffer* colour;
    const PixelBuffer* alpha;  // null: opaque
    int64_t originX, originY;
    int64_t left, top, right, bottom;

    bool Holds(int64_t x, int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    const uint8_t* Colour(int64_t x, int64_t y) const {
        return colour->bits + (y + originY) * colour->stride + (x + originX) * 3;
    }
    uint8_t Alpha(int64_t x, int64_t y) const {
        return alpha ? alpha->bits[(y + originY) * alpha->stride + (x + originX)] : 255;
    }
};

bool MakePicture(const Film& child, Picture& p) {
    p.colour = child.image.sourcePixels;
    if (!p.colour || !p.colour->bits || p.colour->bytesPerPixel != 3) return false;
    p.alpha = child.image.sourceAlpha;
    if (p.alpha && (!p.alpha->bits || p.alpha->bytesPerPixel != 1)) p.alpha = nullptr;
    p.originX = child.image.originX;
    p.originY = child.image.originY;
    const Rect shown = ShownLocalArea(child);
    p.left = std::max<int64_t>(shown.left, -p.originX);
    p.top = std::max<int64_t>(shown.top, -p.originY);
    p.right = std::min<int64_t>(shown.right, PlaneWidth(*p.colour) - p.originX);
    p.bottom = std::min<int64_t>(shown.bottom, PlaneHeight(*p.colour) - p.originY);
    if (p.alpha) {
        p.right = std::min<int64_t>(p.right, PlaneWidth(*p.alpha) - p.originX);
        p.bottom = std::min<int64_t>(p.bottom, PlaneHeight(*p.alpha) - p.originY);
    }
    return p.left < p.right && p.top < p.bottom;
}

// A film-local Q16 point, kept far inside 64 bits so that a row's steps
// cannot overflow; points that far out sample nothing anyway.
int64_t Bounded(Wide v) {
    constexpr Wide kLimit = Wide{1} << 60;
    return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

void SampleNearest(const Picture& p, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t count,
                   uint8_t* colour, uint8_t* alpha) {
    for (int32_t i = 0; i < count; ++i, u += du, v += dv, colour += 3) {
        const int64_t x = u >> 16, y = v >> 16;
        if (!p.Holds(x, y)) {
            alpha[i] = 0;
            continue;
        }
        const uint8_t* s = p.Colour(x, y);
        colour[0] = s[0];
        colour[1] = s[1];
        colour[2] = s[2];
        alpha[i] = p.Alpha(x, y);
    }
}

// The four pixels around a point, rows s0 and s1 and their alphas a0 and
// a1, with 8-bit weights summing to 65536. Colour is mixed in proportion to
// weight times alpha, so transparent pixels lend no colour; where the four
// alphas are equal that is the plain weighted mean (Mix). Every sum fits 32
// unsigned bits (65536 * 255 * 255 plus half of 65536 * 255).
inline void MixByAlpha(const uint8_t* s0, const uint8_t* s1, const uint8_t* a0, const uint8_t* a1, int32_t fx,
                       int32_t fy, uint8_t* colour, uint8_t* alpha) {
    const uint32_t w00 = (256 - fx) * (256 - fy) * a0[0], w10 = fx * (256 - fy) * a0[1];
    const uint32_t w01 = (256 - fx) * fy * a1[0], w11 = fx * fy * a1[1];
    const uint32_t covered = w00 + w10 + w01 + w11;
    *alpha = static_cast<uint8_t>((covered + 32768) >> 16);
    if (covered == 0) return;
    for (int ch = 0; ch < 3; ++ch)
        colour[ch] = static_cast<uint8_t>(
            (w00 * s0[ch] + w10 * s0[3 + ch] + w01 * s1[ch] + w11 * s1[3 + ch] + covered / 2) / covered);
}

// MixByAlpha at the picture's edge: the four pixels are gathered, those
// outside the picture transparent.
void MixAtEdge(const Picture& p, int64_t x0, int64_t y0, int32_t fx, int32_t fy, uint8_t* colour,
               uint8_t* alpha) {
    uint8_t rows[2][6] = {}, alphas[2][2] = {};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            if (!p.Holds(x0 + i, y0 + j)) continue;
            std::copy_n(p.Colour(x0 + i, y0 + j), 3, &rows[j][3 * i]);
            alphas[j][i] = p.Alpha(x0 + i, y0 + j);
        }
    }
    MixByAlpha(rows[0], rows[1], alphas[0], alphas[1], fx, fy, colour, alpha);
}

// The weighted mean of four pixels' channel, as two lerps; the same integer
// as the sum of the four weights times the bytes.
inline uint8_t Mix(int32_t c00, int32_t c10, int32_t c01, int32_t c11, int32_t fx, int32_t fy) {
    const int32_t top = c00 * (256 - fx) + c10 * fx;
    const int32_t bottom = c01 * (256 - fx) + c11 * fx;
    return static_cast<uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
}

void SampleBilinear(const Picture& p, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t count,
                    uint8_t* colour, uint8_t* alpha) {
    // Pixel centres lie at half pixels.
    u -= 32768;
    v -= 32768;
    const ptrdiff_t stride = p.colour->stride;
    const ptrdiff_t alphaStride = p.alpha ? p.alpha->stride : 0;
    for (int32_t i = 0; i < count; ++i, u += du, v += dv, colour += 3) {
        const int64_t x0 = u >> 16, y0 = v >> 16;
        const int32_t fx = static_cast<int32_t>((u >> 8) & 255), fy = static_cast<int32_t>((v >> 8) & 255);
        if (x0 < p.left || x0 + 1 >= p.right || y0 < p.top || y0 + 1 >= p.bottom) {
            // At or past the picture's edge: taps outside it are transparent.
            if (x0 < p.left - 1 || x0 >= p.right || y0 < p.top - 1 || y0 >= p.bottom)
                alpha[i] = 0;
            else
                MixAtEdge(p, x0, y0, fx, fy, colour, alpha + i);
            continue;
        }
        const uint8_t* s0 = p.Colour(x0, y0);
        const uint8_t* s1 = s0 + stride;
        int32_t a = 255;
        if (p.alpha) {
            const uint8_t* a0 = p.alpha->bits + (y0 + p.originY) * alphaStride + (x0 + p.originX);
            const uint8_t* a1 = a0 + alphaStride;
            a = a0[0];
            if (a != a0[1] || a != a1[0] || a != a1[1]) {
                MixByAlpha(s0, s1, a0, a1, fx, fy, colour, alpha + i);
                continue;
            }
            if (a == 0) {
                alpha[i] = 0;
                continue;
            }
        }
        // Four equal alphas: the plain weighted mean. Blue and red go
        // together in two 32-bit lanes, none of whose sums reaches 2^24.
        const auto br = [](const uint8_t* px) { return px[0] | uint64_t{px[2]} << 32; };
        const uint64_t top = br(s0) * uint64_t(256 - fx) + br(s0 + 3) * uint64_t(fx);
        const uint64_t bottom = br(s1) * uint64_t(256 - fx) + br(s1 + 3) * uint64_t(fx);
        const uint64_t mixed =
            top * uint64_t(256 - fy) + bottom * uint64_t(fy) + (uint64_t{32768} << 32 | 32768);
        colour[0] = static_cast<uint8_t>(mixed >> 16);
        colour[1] = Mix(s0[1], s0[4], s1[1], s1[4], fx, fy);
        colour[2] = static_cast<uint8_t>(mixed >> 48);
        alpha[i] = static_cast<uint8_t>(a);
    }
}

struct SampleRows {
    std::vector<uint8_t> colour;
    std::vector<uint8_t> alpha;
};

}  // namespace

void TransformCompose() {
    ComposeContext& c = Composition();
    if (!c.parent || !c.child || c.child->opacity == 0 || !c.rowBlender) return;
    Film& parent = *c.parent;
    const Film& child = *c.child;
    const FilmTransform& t = child.transform;
    Picture picture;
    if (!t.visible || !MakePicture(child, picture)) return;
    const bool accumulate = c.blendKind == RowBlendKind::kAccumulate;
    const int64_t dstDx = parent.image.originX, dstDy = parent.image.originY;
    Rect area = c.clip;
    if (RectIsEmpty(area) || !FitPlane(area, &parent.image.pixels, dstDx, dstDy) ||
        (accumulate && !FitPlane(area, &parent.image.alpha, dstDx, dstDy)))
        return;
    const int32_t width = area.right - area.left;
    thread_local SampleRows rows;
    try {
        rows.colour.resize(3 * static_cast<size_t>(width));
        rows.alpha.resize(static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
        return;
    }
    // A colour-adjusting Film puts down its adjusted colour at full weight
    // wherever it shows.
    const bool adjusts = child.type == FILMTYPE_WORD_ADJUST_IMAGE;
    RowSpan span{};
    span.src = rows.colour.data();
    span.srcAlpha = rows.alpha.data();
    span.opacity = adjusts ? 256 : c.opacity;
    span.brightness = adjusts ? 256 : c.brightness;
    span.saturation = adjusts ? 256 : c.saturation;
    const int64_t ax = AnchorX(child), ay = AnchorY(child);
    const TransformMatrix& m = t.inverse;
    const auto sample = t.filter == QORFILTER_NEAREST ? SampleNearest : SampleBilinear;
    // The film-local point of the area's first pixel centre; one row down
    // adds the matrix's second column, as one pixel right adds the first.
    const int64_t dx = ((int64_t{area.left} - child.rect.left) << 16) + 32768 - ax;
    const int64_t dy = ((int64_t{area.top} - child.rect.top) << 16) + 32768 - ay;
    int64_t u = Bounded(ax + ((Wide{m.m00} * dx + Wide{m.m01} * dy) >> 16));
    int64_t v = Bounded(ay + ((Wide{m.m10} * dx + Wide{m.m11} * dy) >> 16));
    for (int32_t y = area.top; y < area.bottom; ++y, u += m.m01, v += m.m11) {
        sample(picture, u, v, m.m00, m.m10, width, rows.colour.data(), rows.alpha.data());
        if (adjusts)
            ColourAdjustRow(rows.colour.data(), rows.colour.data(), width, c.brightness, c.saturation);
        span.dst = PixelAddress(parent.image.pixels, static_cast<int32_t>(y + dstDy),
                                static_cast<int32_t>(area.left + dstDx));
        span.dstAlpha = accumulate ? PixelAddress(parent.image.alpha, static_cast<int32_t>(y + dstDy),
                                                  static_cast<int32_t>(area.left + dstDx))
                                   : nullptr;
        c.rowBlender(span, width);
    }
}

}  // namespace qor
