// NormalRedraw and the compose routines on small hand-built trees: the order
// of the redraw, transparent layers, the parent's origin, the choice of
// routine and blender, and areas that leave a plane.
#include "render/compose.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "film/film.h"
#include "film/film_tree.h"
#include "film/invalidation.h"
#include "film/region.h"
#include "render/compose_context.h"
#include "render/pixel_buffer.h"
#include "render/row_blend.h"
#include "unit_film.h"

namespace {

using qor::Rect;
using qortest::FilmPtr;
using qortest::MakeFilm;

struct Px {
    uint8_t b, g, r;
    bool operator==(const Px&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << "(" << int{p.b} << "," << int{p.g} << "," << int{p.r} << ")";
}

Px At(const Film& film, int32_t x, int32_t y) {
    const uint8_t* p = qor::PixelAddress(film.image.pixels, y, x);
    return {p[0], p[1], p[2]};
}

uint8_t AlphaAt(const Film& film, int32_t x, int32_t y) { return *qor::PixelAddress(film.image.alpha, y, x); }

void Fill(Film& film, Px colour, uint8_t alpha = 0) {
    for (int32_t y = 0; y < film.image.pixels.height; ++y) {
        for (int32_t x = 0; x < film.image.pixels.width; ++x) {
            uint8_t* p = qor::PixelAddress(film.image.pixels, y, x);
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
    }
    if (film.image.alpha.bits) {
        for (int32_t y = 0; y < film.image.alpha.height; ++y)
            for (int32_t x = 0; x < film.image.alpha.width; ++x)
                *qor::PixelAddress(film.image.alpha, y, x) = alpha;
    }
}

void Adopt(Film& parent, Film& child) {
    ASSERT_EQ(qor::AttachFilm(&child, &parent, FILMATTACH_LAST_CHILD), 0);
}

void MarkRect(Film& film, Rect r) {
    qor::RegionAdd(film.dirtyRegion, r, film.rect);
    film.needsRedraw = 1;
}

bool Inside(Rect r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// d + ((s - d) * k >> 8) in 8 bits, written out again here so the routines
// are checked against the formula and not against themselves.
uint8_t Mix(uint8_t d, uint8_t s, int32_t k) { return static_cast<uint8_t>(d + (((s - d) * k) >> 8)); }
Px Mix(Px d, Px s, int32_t k) { return {Mix(d.b, s.b, k), Mix(d.g, s.g, k), Mix(d.r, s.r, k)}; }

// Compares every pixel of a Film's image (and alpha plane, when it has one)
// with what `want` gives for it.
void ExpectImage(const Film& film, const std::function<Px(int32_t, int32_t)>& wantColour,
                 const std::function<int(int32_t, int32_t)>& wantAlpha = nullptr) {
    for (int32_t y = 0; y < film.image.pixels.height; ++y) {
        for (int32_t x = 0; x < film.image.pixels.width; ++x) {
            ASSERT_EQ(At(film, x, y), wantColour(x, y)) << "colour at " << x << "," << y;
            if (wantAlpha) {
                ASSERT_EQ(int{AlphaAt(film, x, y)}, wantAlpha(x, y)) << "alpha at " << x << "," << y;
            }
        }
    }
}

constexpr Px kRed{0, 0, 200};
constexpr Px kGreen{0, 200, 0};
constexpr Px kBlue{200, 0, 0};
constexpr Px kGrey{10, 10, 10};
constexpr Px kMarker{0x33, 0x33, 0x33};

TEST(NormalRedraw, NotDirtyReturnsMinusOne) {
    FilmPtr display = MakeFilm(FILMTYPE_WORD_DISPLAY, {0, 0, 4, 4}, 4, 4);
    EXPECT_EQ(qor::NormalRedraw(display.get()), -1);
}

TEST(NormalRedraw, EmptyDirtyRegionReturnsZeroAndKeepsUpdateRect) {
    FilmPtr display = MakeFilm(FILMTYPE_WORD_DISPLAY, {0, 0, 4, 4}, 4, 4);
    display->needsRedraw = 1;
    display->updateRect = {1, 2, 3, 4};
    EXPECT_EQ(qor::NormalRedraw(display.get()), 0);
    EXPECT_EQ(display->needsRedraw, 0);
    EXPECT_EQ(display->updateRect.left, 1);
    EXPECT_EQ(display->updateRect.top, 2);
    EXPECT_EQ(display->updateRect.right, 3);
    EXPECT_EQ(display->updateRect.bottom, 4);
}

// Children are redrawn first and hand their dirty rectangles up, shifted by
// their position; the display unions everything into updateRect, clipped to
// its rect, and ends with every flag and list clear.
TEST(NormalRedraw, DirtyAreasClimbToTheDisplay) {
    FilmPtr display = MakeFilm(FILMTYPE_WORD_DISPLAY, {0, 0, 20, 10}, 20, 10);
    FilmPtr group = MakeFilm(FILMTYPE_WORD_TRANSPARENT_GROUP, {5, 3, 15, 9}, 10, 6);
    Adopt(*display, *group);
    qor::ResetUpdateRect(display.get(), display->updateRect);
    MarkRect(*group, {1, 1, 3, 3});
    MarkRect(*display, {18, 0, 30, 2});
    display->childrenNeedRedraw = 1;
    EXPECT_EQ(qor::NormalRedraw(display.get()), 0);
    EXPECT_EQ(display->updateRect.left, 6);
    EXPECT_EQ(display->updateRect.top, 0);
    EXPECT_EQ(display->updateRect.right, 20);
    EXPECT_EQ(display->updateRect.bottom, 6);
    for (Film* f : {display.get(), group.get()}) {
        EXPECT_EQ(f->needsRedraw, 0);
        EXPECT_EQ(f->childrenNeedRedraw, 0);
        EXPECT_EQ(qor::RegionCount(f->dirtyRegion), 0);
    }
}

// A transparent layer clears each dirty rectangle (through its origin) to
// colour 0 and alpha 0 before composing, so what no child covers ends up
// transparent; outside the rectangles its image keeps what it held.
TEST(NormalRedraw, TransparentLayerClearsItsDirtyRectangles) {
    FilmPtr group = MakeFilm(FILMTYPE_WORD_TRANSPARENT_GROUP, {0, 0, 8, 8}, 10, 10);
    FilmPtr sprite = MakeFilm(FILMTYPE_WORD_ALPHA_IMAGE, {0, 0, 2, 2}, 2, 2);
    Adopt(*group, *sprite);
    Fill(*group, kMarker, 0x99);
    Fill(*sprite, kRed, 255);
    group->image.originX = 1;
    group->image.originY = 1;
    MarkRect(*group, {0, 0, 4, 4});
    EXPECT_EQ(qor::NormalRedraw(group.get()), 0);
    const Rect cleared{1, 1, 5, 5}, drawn{1, 1, 3, 3};
    ExpectImage(
        *group,
        [&](int32_t x, int32_t y) {
            return Inside(drawn, x, y) ? kRed : Inside(cleared, x, y) ? Px{} : kMarker;
        },
        [&](int32_t x, int32_t y) { return Inside(drawn, x, y)     ? 255
                                           : Inside(cleared, x, y) ? 0
                                                                   : 0x99; });
}

// A plain image at full opacity is copied from its own pixels, its alpha
// ignored, even when sourcePixels names another picture; one step below
// full opacity it is blended through sourcePixels and sourceAlpha.
TEST(NormalRedraw, OpaqueCopyUsesOwnPixelsOnlyAtFullOpacity) {
    struct Case {
        int32_t opacity;
        Px want;
    };
    const Case cases[] = {{256, kBlue}, {255, Mix(kGrey, kGreen, 128 * 255 >> 8)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        FilmPtr display = MakeFilm(FILMTYPE_WORD_DISPLAY, {0, 0, 4, 2}, 4, 2);
        FilmPtr image = MakeFilm(FILMTYPE_WORD_IMAGE, {0, 0, 4, 2}, 4, 2);
        FilmPtr other = MakeFilm(FILMTYPE_WORD_ALPHA_IMAGE, {0, 0, 4, 2}, 4, 2);
        Adopt(*display, *image);
        Fill(*display, kGrey);
        Fill(*image, kBlue);
        Fill(*other, kGreen, 128);
        image->image.sourcePixels = &other->image.pixels;
        image->image.sourceAlpha = &other->image.alpha;
        image->opacity = c.opacity;
        MarkRect(*display, {0, 0, 4, 2});
        EXPECT_EQ(qor::NormalRedraw(display.get()), 0);
        ExpectImage(*display, [&](int32_t, int32_t) { return c.want; });
    }
}

// With a parent origin of (3, 2): BlendCompose and AdjustCopy put the colour
// at the clip rectangle shifted by it; OpaqueCopy and the alpha fills of
// AdjustCopy and OpaqueCopy use the clip rectangle as it is.
TEST(NormalRedraw, ParentOriginMovesOnlyTheBlendedColour) {
    const Rect shifted{3, 2, 5, 4}, unshifted{0, 0, 2, 2}, cleared{3, 2, 7, 6};
    const Px adjusted{25, 50, 75};  // (0, 100, 200) at brightness and saturation 128
    struct Case {
        const char* what;
        uint32_t type;
        Px colour;
        Rect colourAt, alphaAt;
    };
    const Case cases[] = {
        {"blend", FILMTYPE_WORD_ALPHA_IMAGE, kRed, shifted, shifted},
        {"adjust copy", FILMTYPE_WORD_ADJUST_IMAGE, adjusted, shifted, unshifted},
        {"opaque copy", FILMTYPE_WORD_IMAGE, kRed, unshifted, unshifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilmPtr group = MakeFilm(FILMTYPE_WORD_TRANSPARENT_GROUP, {0, 0, 4, 4}, 8, 8);
        FilmPtr child = MakeFilm(c.type, {0, 0, 2, 2}, 2, 2);
        Adopt(*group, *child);
        Fill(*group, kMarker, 0x44);
        Fill(*child, c.type == FILMTYPE_WORD_ADJUST_IMAGE ? Px{0, 100, 200} : kRed, 255);
        group->image.originX = 3;
        group->image.originY = 2;
        MarkRect(*group, {0, 0, 4, 4});
        EXPECT_EQ(qor::NormalRedraw(group.get()), 0);
        ExpectImage(
            *group,
            [&](int32_t x, int32_t y) {
                return Inside(c.colourAt, x, y) ? c.colour : Inside(cleared, x, y) ? Px{} : kMarker;
            },
            [&](int32_t x, int32_t y) {
                return Inside(c.alphaAt, x, y) ? 255 : Inside(cleared, x, y) ? 0 : 0x44;
            });
    }
}

// Later children cover earlier ones; a child at opacity 0 and a display
// placed as a child draw nothing; every child ends with needsRedraw clear.
TEST(NormalRedraw, ChildrenInListOrder) {
    FilmPtr display = MakeFilm(FILMTYPE_WORD_DISPLAY, {0, 0, 4, 2}, 4, 2);
    FilmPtr back = MakeFilm(FILMTYPE_WORD_IMAGE, {0, 0, 4, 2}, 4, 2);
    FilmPtr hidden = MakeFilm(FILMTYPE_WORD_IMAGE, {0, 0, 4, 2}, 4, 2);
    FilmPtr nested = MakeFilm(FILMTYPE_WORD_DISPLAY, {0, 0, 4, 2}, 4, 2);
    FilmPtr front = MakeFilm(FILMTYPE_WORD_ALPHA_IMAGE, {2, 0, 4, 2}, 2, 2);
    for (Film* child : {back.get(), hidden.get(), nested.get(), front.get()}) {
        Adopt(*display, *child);
        child->needsRedraw = 1;
    }
    Fill(*back, kBlue);
    Fill(*hidden, kGreen);
    Fill(*nested, kGreen);
    Fill(*front, kRed, 128);
    hidden->opacity = 0;
    MarkRect(*display, {0, 0, 4, 2});
    EXPECT_EQ(qor::NormalRedraw(display.get()), 0);
    ExpectImage(*display, [&](int32_t x, int32_t) { return x < 2 ? kBlue : Mix(kBlue, kRed, 128); });
    for (Film* child : {back.get(), hidden.get(), nested.get(), front.get()})
        EXPECT_EQ(child->needsRedraw, 0);
}

// Areas that leave a plane are composed only where they lie inside every
// plane: an image smaller than its frame, an alpha plane smaller than the
// picture it goes with, a parent origin that pushes the area off the
// parent's picture. A plain image below full opacity has no alpha plane and
// is blended as opaque.
TEST(NormalRedraw, AreaIsCutToEveryPlane) {
    struct Case {
        const char* what;
        uint32_t type;
        Rect childRect;
        int32_t imageWidth, imageHeight;
        int32_t alphaWidth, alphaHeight;  // a smaller alpha plane linked in; 0 for the child's own
        int32_t originX, originY;         // the display's origin
        int32_t opacity;
        Rect drawn;  // in the display's picture
    };
    const Case cases[] = {
        {"image smaller than its frame",
         FILMTYPE_WORD_IMAGE,
         {1, 1, 7, 5},
         3,
         2,
         0,
         0,
         0,
         0,
         128,
         {1, 1, 4, 3}},
        {"alpha smaller than the picture",
         FILMTYPE_WORD_ALPHA_IMAGE,
         {0, 0, 6, 4},
         6,
         4,
         2,
         3,
         0,
         0,
         256,
         {0, 0, 2, 3}},
        {"origin past the left",
         FILMTYPE_WORD_ALPHA_IMAGE,
         {0, 0, 8, 6},
         8,
         6,
         0,
         0,
         -3,
         -2,
         256,
         {0, 0, 5, 4}},
        {"origin past the right",
         FILMTYPE_WORD_ALPHA_IMAGE,
         {0, 0, 8, 6},
         8,
         6,
         0,
         0,
         5,
         4,
         256,
         {5, 4, 8, 6}},
        {"origin beyond the picture",
         FILMTYPE_WORD_ALPHA_IMAGE,
         {0, 0, 8, 6},
         8,
         6,
         0,
         0,
         9,
         0,
         256,
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilmPtr display = MakeFilm(FILMTYPE_WORD_DISPLAY, {0, 0, 8, 6}, 8, 6);
        FilmPtr child = MakeFilm(c.type, c.childRect, c.imageWidth, c.imageHeight);
        FilmPtr alphaOwner = MakeFilm(FILMTYPE_WORD_ALPHA_IMAGE, {0, 0, 1, 1}, c.alphaWidth, c.alphaHeight);
        Adopt(*display, *child);
        Fill(*display, kGrey);
        Fill(*child, kRed, 255);
        Fill(*alphaOwner, kGreen, 255);
        if (c.alphaWidth) child->image.sourceAlpha = &alphaOwner->image.alpha;
        child->opacity = c.opacity;
        display->image.originX = c.originX;
        display->image.originY = c.originY;
        MarkRect(*display, {0, 0, 8, 6});
        EXPECT_EQ(qor::NormalRedraw(display.get()), 0);
        const Px drawn = Mix(kGrey, kRed, 255 * c.opacity >> 8 == 255 ? 256 : 255 * c.opacity >> 8);
        ExpectImage(*display, [&](int32_t x, int32_t y) { return Inside(c.drawn, x, y) ? drawn : kGrey; });
    }
}

// The compose routine by type word, opacity and pixel format. At opacity 0
// only the routine changes; the prepare callback stays as it was.
TEST(ChooseCompose, ByTypeWord) {
    using Routine = qor::ComposeRectFunc;
    struct Case {
        uint32_t type;
        int32_t opacity;
        int32_t pixelFormat;
        Routine want;
    };
    const Case cases[] = {
        {FILMTYPE_WORD_IMAGE, 256, PIXELFORMAT_DEFAULT, qor::OpaqueCopy},
        {FILMTYPE_WORD_IMAGE, 255, PIXELFORMAT_DEFAULT, qor::BlendCompose},
        {FILMTYPE_WORD_IMAGE, 257, PIXELFORMAT_DEFAULT, qor::BlendCompose},
        {FILMTYPE_WORD_IMAGE, 256, 0x20001, qor::BlendCompose},
        {FILMTYPE_WORD_DISPLAY, 256, PIXELFORMAT_DEFAULT, qor::EmptyCompose},
        {FILMTYPE_WORD_ADJUST_IMAGE, 256, PIXELFORMAT_DEFAULT, qor::AdjustCopy},
        {FILMTYPE_WORD_ALPHA_IMAGE, 256, 0x20001, qor::BlendCompose},
        {FILMTYPE_WORD_TEXT, 256, PIXELFORMAT_DEFAULT, qor::BlendCompose},
        {FILMTYPE_WORD_TRANSPARENT_GROUP, 256, PIXELFORMAT_DEFAULT, qor::BlendCompose},
        {FILMTYPE_BASE | FILMTYPE_IMAGE | FILMTYPE_TRANSPARENT, 256, PIXELFORMAT_DEFAULT, qor::BlendCompose},
        {FILMTYPE_WORD_IMAGE, 0, PIXELFORMAT_DEFAULT, qor::EmptyCompose},
        {FILMTYPE_WORD_ADJUST_IMAGE, 0, PIXELFORMAT_DEFAULT, qor::EmptyCompose},
    };
    for (const Case& c : cases) {
        Film film{};
        film.type = c.type;
        film.opacity = c.opacity;
        film.image.pixelFormat = c.pixelFormat;
        qor::ComposeBeginFunc before = [](Film*, Film*) {};
        film.composeBeginFunc = before;
        qor::ChooseCompose(&film);
        EXPECT_EQ(film.composeRectFunc, c.want) << std::hex << c.type << std::dec << " at " << c.opacity;
        EXPECT_EQ(film.composeBeginFunc, c.opacity == 0 ? before : qor::PrepareCompose);
    }
}

// The row blender by the parent's flags; the child's weights are copied.
TEST(PrepareCompose, BlenderByParentFlags) {
    const qor::RowBlenderSet& set = qor::RowBlenders();
    struct Case {
        uint32_t parentType;
        qor::RowBlender want;
    };
    const Case cases[] = {
        {FILMTYPE_WORD_DISPLAY, set.plain},
        {FILMTYPE_WORD_TEXT, set.plain},
        {FILMTYPE_WORD_ADJUST_IMAGE, set.adjust},
        {FILMTYPE_WORD_TRANSPARENT_GROUP, set.accumulate},
        {FILMTYPE_BASE | FILMTYPE_COLOR_ADJUST | FILMTYPE_TRANSPARENT, set.accumulate},
    };
    for (const Case& c : cases) {
        Film parent{}, child{};
        parent.type = c.parentType;
        child.opacity = 300;
        child.colorAdjust = {64, 512};
        qor::PrepareCompose(&parent, &child);
        const qor::ComposeContext& context = qor::Composition();
        EXPECT_EQ(context.rowBlender, c.want) << std::hex << c.parentType;
        EXPECT_EQ(context.parent, &parent);
        EXPECT_EQ(context.child, &child);
        EXPECT_EQ(context.opacity, 300);
        EXPECT_EQ(context.brightness, 64);
        EXPECT_EQ(context.saturation, 512);
    }
    EXPECT_EQ(qor::ResetCompose(), 0);
    EXPECT_EQ(qor::Composition().parent, nullptr);
}

}  // namespace
