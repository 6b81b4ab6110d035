// The transform's arithmetic: sine and cosine in integers, the matrices, and
// the parent-local boxes that invalidation and composition share.
#include "film/film_transform.h"

#include <algorithm>
#include <cstdlib>

#include "film/film.h"
#include "film/invalidation.h"
#include "film/region.h"
#include "qor/ext.h"
#include "qor/qor.h"

namespace qor {

namespace {

using Wide = __int128;

// Fixed-point 1.0 with 30 fraction bits. Angles up to 45 degrees stay below it, so a product of
// two such values fits in 64 bits.
constexpr int64_t kQ30One = int64_t{1} << 30;
constexpr int64_t kPiQ30 = 3373259426;  // pi * 2^30, rounded
constexpr int32_t kRightAngle = 9000;   // 1/100 degree
constexpr int32_t kFullTurn = 4 * kRightAngle;

// sin and cos of x in 0..45 degrees (1/100 degree), Q30, by their Taylor
// series to the 13th power: the first term left out is below 2^-30 there.
void SinCosOctant(int32_t x, int64_t& s, int64_t& c) {
    // Converts to radians, adding half the divisor to round: 4500 becomes 843314857, which is pi /
    // 4 in Q30.
    const int64_t theta = (int64_t{x} * kPiQ30 + kFullTurn / 4) / (kFullTurn / 2);
    const int64_t theta2 = (theta * theta) >> 30;
    int64_t sinTerm = theta, cosTerm = kQ30One;
    s = theta;
    c = kQ30One;
    for (int64_t k = 1; k <= 6; ++k) {
        // Each term comes from the one before, which avoids powers and factorials: k = 1 divides
        // by 6 and k = 2 by 20, giving the 120 of the fifth power.
        sinTerm = -((sinTerm * theta2) >> 30) / ((2 * k) * (2 * k + 1));
        cosTerm = -((cosTerm * theta2) >> 30) / ((2 * k - 1) * (2 * k));
        s += sinTerm;
        c += cosTerm;
    }
}

int32_t Q30ToQ16(int64_t v) { return static_cast<int32_t>((v + (1 << 13)) >> 14); }

int64_t RoundQ16Product(int64_t a, int64_t b) { return (a * b + (kQ16One / 2)) >> 16; }

// Clamps while still wide, since narrowing first would wrap a far-off edge to the opposite side.
int32_t ClampToInt32(Wide v) { return static_cast<int32_t>(std::clamp<Wide>(v, INT32_MIN, INT32_MAX)); }

// Plain division truncates toward zero, which would round negative coordinates the wrong way: -5 /
// 4 gives -2 here. b must be positive.
Wide FloorDiv(Wide a, Wide b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

SinCos SinCosCentidegrees(int32_t angle) {
    // The remainder keeps the sign of the angle, so a full turn is added and reduced again: -9000
    // becomes 27000.
    const int32_t turn = static_cast<int32_t>((int64_t{angle} % kFullTurn + kFullTurn) % kFullTurn);
    const int32_t quadrant = turn / kRightAngle;
    const int32_t x = turn % kRightAngle;
    int64_t s, c;
    // Past 45 degrees the complement is nearer 0, where the series is best.
    if (x <= kRightAngle / 2) {
        SinCosOctant(x, s, c);
    } else {
        // The outputs are swapped because the sine of an angle is the cosine of its complement: 60
        // degrees is computed from 30.
        SinCosOctant(kRightAngle - x, c, s);
    }
    const int32_t sin = Q30ToQ16(s), cos = Q30ToQ16(c);
    switch (quadrant) {
        case 0:
            return {sin, cos};
        case 1:
            return {cos, -sin};
        case 2:
            return {-sin, -cos};
        default:
            return {-cos, sin};
    }
}

void InitTransform(FilmTransform& t) {
    t = FilmTransform{};
    t.scaleX = t.scaleY = kQ16One;
    t.anchorX = t.anchorY = kQ16One / 2;
    t.filter = QORFILTER_BILINEAR;
    UpdateTransform(t);
}

// Must run after any change to scale, rotation or flip, since the flags and both matrices are
// derived from them.
void UpdateTransform(FilmTransform& t) {
    const int64_t sx = (t.flip & QORFLIP_HORIZONTAL) ? -int64_t{t.scaleX} : t.scaleX;
    const int64_t sy = (t.flip & QORFLIP_VERTICAL) ? -int64_t{t.scaleY} : t.scaleY;
    // A rotation by whole turns, such as 36000, counts as no transform.
    t.active = t.scaleX != kQ16One || t.scaleY != kQ16One || t.rotation % kFullTurn != 0 || t.flip != 0;
    t.visible = std::abs(sx) >= kScaleVisible && std::abs(sy) >= kScaleVisible;
    const SinCos sc = SinCosCentidegrees(t.rotation);
    const int64_t s = sc.sin, c = sc.cos;
    // Scales first, then rotates: at 90 degrees and scale 2, the point (1, 0) maps to (0, 2).
    t.forward = {RoundQ16Product(c, sx), RoundQ16Product(-s, sy), RoundQ16Product(s, sx),
                 RoundQ16Product(c, sy)};
    // Leaves before the divisions below when either scale is under the visible threshold.
    if (!t.visible) {
        t.inverse = {};
        return;
    }
    // diag(1/sx, 1/sy) times the rotation turned back.
    t.inverse = {(c << 16) / sx, (s << 16) / sx, (-s << 16) / sy, (c << 16) / sy};
}

// The anchor is a Q16 fraction of the size: width 200 with 32768 gives 100 pixels in Q16.
int64_t AnchorX(const Film& film) { return int64_t{FilmWidth(film)} * film.transform.anchorX; }
int64_t AnchorY(const Film& film) { return int64_t{FilmHeight(film)} * film.transform.anchorY; }

Rect ShownLocalArea(const Film& film) {
    Rect area{0, 0, FilmWidth(film), FilmHeight(film)};
    if ((film.type & FILMTYPE_ALPHA) == 0) return area;
    Rect content = film.image.imageRect;
    // An origin of 10 moves the image left by 10, so content from 0 to 50 covers 0 to 40 of the
    // frame after clipping.
    ShiftRect(content, wrap::Sub(0, film.image.originX), wrap::Sub(0, film.image.originY));
    RectIntersect(area, content);
    return area;
}

Rect ParentArea(const Film& film, const Rect& local) {
    Rect area = local;
    if (!Transformed(film)) {
        ShiftRect(area, film.rect.left, film.rect.top);
        return area;
    }
    const FilmTransform& t = film.transform;
    if (!t.visible || RectIsEmpty(local)) return Rect{0, 0, 0, 0};
    // Bilinear sampling reaches half a pixel past the pixels it mixes.
    const int64_t reach = t.filter == QORFILTER_BILINEAR ? kQ16One / 2 : 0;
    const int64_t ax = AnchorX(film), ay = AnchorY(film);
    const int64_t xs[2] = {int64_t{local.left} * kQ16One - reach - ax,
                           int64_t{local.right} * kQ16One + reach - ax};
    const int64_t ys[2] = {int64_t{local.top} * kQ16One - reach - ay,
                           int64_t{local.bottom} * kQ16One + reach - ay};
    Wide minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Bit 0 picks the x edge and bit 1 the y edge. The map is linear, so the four corners bound
    // the whole area.
    for (int i = 0; i < 4; ++i) {
        const Wide x = xs[i & 1], y = ys[i >> 1];
        const Wide px = (t.forward.m00 * x + t.forward.m01 * y) >> 16;
        const Wide py = (t.forward.m10 * x + t.forward.m11 * y) >> 16;
        if (i == 0 || px < minX) minX = px;
        if (i == 0 || px > maxX) maxX = px;
        if (i == 0 || py < minY) minY = py;
        if (i == 0 || py > maxY) maxY = py;
    }
    const Wide originX = Wide{film.rect.left} * kQ16One + ax;
    const Wide originY = Wide{film.rect.top} * kQ16One + ay;
    // Left and top round down, right and bottom round up through the negated floor, and each side
    // gains one more pixel: edges at -0.5 and 10.5 give -2 and 12.
    return Rect{ClampToInt32(FloorDiv(originX + minX, kQ16One) - 1),
                ClampToInt32(FloorDiv(originY + minY, kQ16One) - 1),
                ClampToInt32(-FloorDiv(-(originX + maxX), kQ16One) + 1),
                ClampToInt32(-FloorDiv(-(originY + maxY), kQ16One) + 1)};
}

// Uses the current position and transform, so a change that moves the Film needs a call on each
// side of it.
void InvalidateLocalInParent(Film& film, const Rect& local) {
    if (film.parent == nullptr) return;
    RegionAdd(film.parent->dirtyRegion, ParentArea(film, local), film.parent->rect);
}

}  // namespace qor
