// A small scene composed by the engine's own frames, checked byte for byte
// against pixels worked out here from the blending formulas: an opaque
// background, alpha sprites at several opacities (one above 256), a plain
// image below full opacity, a colour-adjusting layer with a sprite inside it,
// and a transparent group holding sprites and an opaque image; and children
// that show their own parent's picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "engine_fixture.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::EngineTest;
using qortest::Plane;

constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 32;

struct Px {
    uint8_t b, g, r;
    bool operator==(const Px&) const = default;
};

// A picture as this test models it: colour and alpha per pixel.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<Px> colour;
    std::vector<uint8_t> alpha;
    Picture(int32_t w, int32_t h) : width(w), height(h), colour(w * h, Px{0, 0, 0}), alpha(w * h, 0) {}
    Px& at(int32_t x, int32_t y) { return colour[y * width + x]; }
    uint8_t& alphaAt(int32_t x, int32_t y) { return alpha[y * width + x]; }
};

// ---- The formulas, written out independently of the engine ---------------

int32_t Weight(int32_t alpha, int32_t opacity) { return (alpha * opacity) >> 8; }
uint8_t Mix(int32_t d, int32_t s, int32_t k) { return static_cast<uint8_t>(d + (((s - d) * k) >> 8)); }
Px Mix(Px d, Px s, int32_t k) { return {Mix(d.b, s.b, k), Mix(d.g, s.g, k), Mix(d.r, s.r, k)}; }
int32_t Clamp(int32_t x) { return x < 0 ? 0 : x > 255 ? 255 : x; }

Px Adjust(Px p, int32_t brightness, int32_t saturation) {
    int32_t c[3] = {p.b, p.g, p.r};
    if (brightness != 256)
        for (int32_t& x : c) x = Clamp((x * brightness) >> 8);
    if (saturation != 256) {
        int32_t mean = (c[0] + c[1] + c[2]) / 3;
        for (int32_t& x : c) x = Clamp(mean + (((x - mean) * saturation) >> 8));
    }
    return {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
}

enum class Mode { kPlain, kAdjust, kAccumulate };

// One child picture put down at (left, top) of a parent picture.
void Put(Picture& dst, Picture& src, int32_t left, int32_t top, int32_t opacity, Mode mode) {
    for (int32_t y = 0; y < src.height; ++y) {
        for (int32_t x = 0; x < src.width; ++x) {
            const int32_t dx = left + x, dy = top + y;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
            const int32_t k = Weight(src.alphaAt(x, y), opacity);
            if (k == 0) continue;
            Px& d = dst.at(dx, dy);
            const Px s = src.at(x, y);
            if (mode == Mode::kPlain) {
                d = k == 255 ? s : Mix(d, s, k);
            } else if (mode == Mode::kAdjust) {
                const Px c = Adjust(s, 128, 128);  // a sprite's own, construction-time adjustment
                d = k == 256 ? c : Mix(d, c, k);
            } else {
                uint8_t& f = dst.alphaAt(dx, dy);
                if (f == 0) {
                    d = s;
                    f = static_cast<uint8_t>(k);
                } else {
                    d = Mix(d, s, k);
                    f = Mix(f, 255, k);
                }
            }
        }
    }
}

// ---- Building the scene through the public interface ----------------------

// A Film of the given type at (x, y) with a frame and an image of w x h,
// attached as the last child of `parent`, its picture (and alpha plane, for
// alpha Films) filled from patterns; `model` receives the same pixels.
int32_t AddPicture(uint32_t type, int32_t parent, int32_t x, int32_t y, Picture& model, int seed) {
    const int32_t film = AddFilm(type);
    EXPECT_GE(film, 0);
    EXPECT_EQ(qortest::SetInt(film, FILMPROP_PARENT, parent), 0);
    EXPECT_EQ(qortest::SetPair(film, FILMPROP_POSITION, x, y), 0);
    EXPECT_EQ(qortest::SetPair(film, FILMPROP_SIZE, model.width, model.height), 0);
    EXPECT_EQ(qortest::SetPair(film, FILMPROP_IMAGE_SIZE, model.width, model.height), 0);
    PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS);
    PixelBuffer* alpha = (type & FILMTYPE_ALPHA) ? Plane(film, FILMPROP_ALPHA) : nullptr;
    EXPECT_TRUE(pixels && pixels->bits);
    if (!pixels || !pixels->bits) return film;
    for (int32_t py = 0; py < model.height; ++py) {
        for (int32_t px = 0; px < model.width; ++px) {
            const Px c{static_cast<uint8_t>(px * 23 + py * 5 + seed * 40),
                       static_cast<uint8_t>(py * 31 + seed * 7), static_cast<uint8_t>((px ^ py) * 13 + seed)};
            uint8_t* p = pixels->bits + py * pixels->stride + px * 3;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            model.at(px, py) = c;
            // Every alpha value from fully transparent to opaque turns up.
            const uint8_t a = (px + py) % 5 == 0       ? 0
                              : (px * 3 + py) % 7 == 0 ? 255
                                                       : (px * 37 + py * 59 + seed) & 255;
            model.alphaAt(px, py) = alpha ? a : 255;
            if (alpha && alpha->bits) alpha->bits[py * alpha->stride + px] = a;
        }
    }
    // The pixels were written behind the engine's back: have the area
    // recomposed.
    EXPECT_EQ(CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr), 0);
    return film;
}

class ComposeSceneTest : public EngineTest {};

TEST_F(ComposeSceneTest, FramesMatchTheFormulas) {
    const qortest::Display display = qortest::MakeDisplay(kWidth, kHeight);
    ASSERT_GE(display.film, 0);
    Picture screen(kWidth, kHeight);

    // Everything is built with automatic redraw off, so each call is applied
    // as it returns and nothing is composed before the pixels are in place.
    Picture background(kWidth, kHeight);
    AddPicture(FILMTYPE_WORD_IMAGE, display.film, 0, 0, background, 1);

    struct Sprite {
        int32_t x, y, w, h, opacity;
    };
    const Sprite sprites[] = {{4, 3, 16, 12, 256}, {14, 8, 12, 12, 128}, {40, 25, 12, 10, 300}};
    std::vector<Picture> spritePictures;
    std::vector<int32_t> spriteFilms;
    for (const Sprite& s : sprites) spritePictures.emplace_back(s.w, s.h);
    for (size_t i = 0; i < std::size(sprites); ++i) {
        spriteFilms.push_back(AddPicture(FILMTYPE_WORD_ALPHA_IMAGE, display.film, sprites[i].x, sprites[i].y,
                                         spritePictures[i], 2 + static_cast<int>(i)));
        qortest::SetInt(spriteFilms.back(), FILMPROP_OPACITY, sprites[i].opacity);
    }

    // A plain image below full opacity has no alpha plane: blended as opaque.
    Picture faded(6, 6);
    const int32_t fadedFilm = AddPicture(FILMTYPE_WORD_IMAGE, display.film, 38, 2, faded, 6);
    qortest::SetInt(fadedFilm, FILMPROP_OPACITY, 100);

    // A colour-adjusting layer: its own picture with a sprite blended into it
    // through the sprite's adjustment, then copied with its own adjustment.
    Picture layer(20, 10), layerSprite(8, 6);
    const int32_t layerFilm = AddPicture(FILMTYPE_WORD_ADJUST_IMAGE, display.film, 2, 18, layer, 7);
    qortest::SetInt(layerFilm, FILMPROP_BRIGHTNESS, 200);
    qortest::SetInt(layerFilm, FILMPROP_SATURATION, 300);
    const int32_t layerSpriteFilm = AddPicture(FILMTYPE_WORD_ALPHA_IMAGE, layerFilm, 3, 2, layerSprite, 8);
    qortest::SetInt(layerSpriteFilm, FILMPROP_OPACITY, 200);

    // A transparent group: two sprites and an opaque image accumulate into
    // its alpha, and the group is blended into the display through it.
    struct GroupChild {
        uint32_t type;
        int32_t x, y, opacity;
        Picture picture;
    };
    std::vector<GroupChild> groupChildren{{FILMTYPE_WORD_ALPHA_IMAGE, 1, 1, 256, Picture(10, 8)},
                                          {FILMTYPE_WORD_ALPHA_IMAGE, 6, 4, 200, Picture(10, 8)},
                                          {FILMTYPE_WORD_IMAGE, 14, 0, 256, Picture(4, 6)}};
    Picture group(20, 14);
    const int32_t groupFilm = AddPicture(FILMTYPE_WORD_TRANSPARENT_GROUP, display.film, 26, 16, group, 9);
    qortest::SetInt(groupFilm, FILMPROP_OPACITY, 220);
    for (size_t i = 0; i < groupChildren.size(); ++i) {
        GroupChild& c = groupChildren[i];
        const int32_t film = AddPicture(c.type, groupFilm, c.x, c.y, c.picture, 10 + static_cast<int>(i));
        qortest::SetInt(film, FILMPROP_OPACITY, c.opacity);
    }

    // The model of the same scene.
    Put(screen, background, 0, 0, 256, Mode::kPlain);
    for (size_t i = 0; i < std::size(sprites); ++i)
        Put(screen, spritePictures[i], sprites[i].x, sprites[i].y, sprites[i].opacity, Mode::kPlain);
    Put(screen, faded, 38, 2, 100, Mode::kPlain);
    Put(layer, layerSprite, 3, 2, 200, Mode::kAdjust);
    for (int32_t y = 0; y < layer.height; ++y)
        for (int32_t x = 0; x < layer.width; ++x) screen.at(2 + x, 18 + y) = Adjust(layer.at(x, y), 200, 300);
    // The group's own picture is cleared to transparent wherever it is
    // recomposed, that is wherever a child lies; elsewhere it keeps the
    // picture it was given. An opaque image is copied with alpha 255.
    Picture groupShown = group;
    for (const GroupChild& c : groupChildren) {
        for (int32_t y = c.y; y < c.y + c.picture.height && y < group.height; ++y) {
            for (int32_t x = c.x; x < c.x + c.picture.width && x < group.width; ++x) {
                groupShown.at(x, y) = Px{0, 0, 0};
                groupShown.alphaAt(x, y) = 0;
            }
        }
    }
    for (GroupChild& c : groupChildren) {
        if (c.type == FILMTYPE_WORD_ALPHA_IMAGE) {
            Put(groupShown, c.picture, c.x, c.y, c.opacity, Mode::kAccumulate);
            continue;
        }
        for (int32_t y = 0; y < c.picture.height; ++y) {
            for (int32_t x = 0; x < c.picture.width; ++x) {
                groupShown.at(c.x + x, c.y + y) = c.picture.at(x, y);
                groupShown.alphaAt(c.x + x, c.y + y) = 255;
            }
        }
    }
    Put(screen, groupShown, 26, 16, 220, Mode::kPlain);

    // Now the engine's own frames compose and present it.
    int32_t on = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    RunFrames(2);

    QorPixels out{};
    ASSERT_EQ(QorGetDcPixels(display.dc, &out), 0);
    ASSERT_EQ(out.width, kWidth);
    ASSERT_EQ(out.height, kHeight);
    int mismatches = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p = out.bits + y * out.stride + x * 3;
            const Px got{p[0], p[1], p[2]}, want = screen.at(x, y);
            if (got == want) continue;
            if (++mismatches <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << int{got.b} << "," << int{got.g}
                              << "," << int{got.r} << " want " << int{want.b} << "," << int{want.g} << ","
                              << int{want.r};
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A child whose source is its own parent reads and writes the same rows. The
// result is that of going left to right, each pixel read after the ones
// before it were written, on every processor (QOR_CPU chooses which).
TEST_F(ComposeSceneTest, AChildShowingItsParentReadsWhatItWroteBeforeIt) {
    const qortest::Display display = qortest::MakeDisplay(kWidth, kHeight);
    ASSERT_GE(display.film, 0);
    Picture screen(kWidth, kHeight);
    Picture background(kWidth, kHeight);
    AddPicture(FILMTYPE_WORD_IMAGE, display.film, 0, 0, background, 1);
    Put(screen, background, 0, 0, 256, Mode::kPlain);

    struct Case {
        int32_t x, y;     // the parent in the display
        int32_t dx, dy;   // the child in the parent, as large as the parent
        int32_t opacity;  // of the child
    };
    const Case cases[] = {{0, 0, 1, 0, 256}, {0, 12, 3, 1, 128}, {0, 22, 9, 0, 200}};
    for (const Case& c : cases) {
        Picture parent(kWidth - 4, 10);
        const int32_t parentFilm = AddPicture(FILMTYPE_WORD_ALPHA_IMAGE, display.film, c.x, c.y, parent, 3);
        Picture unused(parent.width, parent.height);
        const int32_t child = AddPicture(FILMTYPE_WORD_ALPHA_IMAGE, parentFilm, c.dx, c.dy, unused, 4);
        ASSERT_EQ(qortest::SetInt(child, FILMPROP_SOURCE_IMAGE, parentFilm), 0);
        ASSERT_EQ(qortest::SetInt(child, FILMPROP_OPACITY, c.opacity), 0);
        Put(parent, parent, c.dx, c.dy, c.opacity, Mode::kPlain);
        Put(screen, parent, c.x, c.y, 256, Mode::kPlain);
    }

    int32_t on = 1;
    ASSERT_EQ(SetQORProp(QORPROP_AUTO_REDRAW, &on), 0);
    RunFrames(2);

    QorPixels out{};
    ASSERT_EQ(QorGetDcPixels(display.dc, &out), 0);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p = out.bits + y * out.stride + x * 3;
            const Px got{p[0], p[1], p[2]}, want = screen.at(x, y);
            ASSERT_EQ(got, want) << "pixel " << x << "," << y;
        }
    }
}

}  // namespace
