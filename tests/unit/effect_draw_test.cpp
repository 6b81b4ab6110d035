// The seven effects on Film records whose planes live in the test's memory:
// attach conditions, what each draw leaves in the picture, and that planes
// which disagree in size are never left.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "film/film.h"
#include "qor/qor.h"
#include "render/effect_kernels.h"
#include "render/effects.h"

namespace qor {
namespace {

// A Film with a colour picture (rows padded to 4 bytes plus `pad` more) and,
// when asked, a mask of the same size.
struct TestFilm {
    Film film{};
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> mask;

    TestFilm(int32_t width, int32_t height, uint32_t pad = 0) {
        PixelBuffer& p = film.image.pixels;
        p.width = p.clipWidth = width;
        p.height = p.clipHeight = height;
        p.stride = ((static_cast<uint32_t>(width) * 3 + 3) & ~3u) + pad;
        p.bytesPerPixel = 3;
        pixels.assign(static_cast<size_t>(p.stride) * height, 0);
        p.bits = pixels.data();
        film.image.imageWidth = width;
        film.image.imageHeight = height;
        film.rect = {0, 0, width, height};
        film.updateRect = {0, 0, 0, 0};
    }
    TestFilm(const TestFilm&) = delete;

    void AddMask() {
        PixelBuffer& m = film.image.mask;
        m.width = m.clipWidth = film.image.imageWidth;
        m.height = m.clipHeight = film.image.imageHeight;
        m.stride = static_cast<uint32_t>(m.width);
        m.bytesPerPixel = 1;
        mask.assign(static_cast<size_t>(m.stride) * m.height, 0);
        m.bits = mask.data();
        film.image.maskWidth = m.width;
        film.image.maskHeight = m.height;
    }

    uint8_t* At(int32_t x, int32_t y) { return pixels.data() + y * film.image.pixels.stride + x * 3; }
    void SetPixel(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t* px = At(x, y);
        px[0] = b;
        px[1] = g;
        px[2] = r;
    }
    void Fill(uint8_t value) {
        for (int32_t y = 0; y < film.image.imageHeight; ++y)
            std::fill_n(At(0, y), film.image.imageWidth * 3, value);
    }
    void Randomise(std::mt19937& random) {
        for (auto& b : pixels) b = static_cast<uint8_t>(random());
    }
    // The pixel bytes only, row by row, without the padding.
    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < film.image.imageHeight; ++y) {
            out.insert(out.end(), At(0, y), At(0, y) + film.image.imageWidth * 3);
        }
        return out;
    }
};

void Adopt(TestFilm& parent, TestFilm& child) {
    parent.film.firstChild = &child.film;
    parent.film.childCount = 1;
    child.film.parent = &parent.film;
}

RedrawFuncs Effect(int32_t id) {
    const RedrawFuncs* funcs = GetRedrawFuncs(id);
    EXPECT_NE(funcs, nullptr);
    return funcs ? *funcs : RedrawFuncs{};
}

// Attaches, and detaches when the test ends.
struct Installed {
    RedrawFuncs funcs;
    Film* film;
    int32_t attached;
    Installed(int32_t id, TestFilm& f) : funcs(Effect(id)), film(&f.film), attached(funcs.attach(film)) {}
    ~Installed() {
        if (attached == 0) funcs.detach(film);
    }
    std::vector<uint8_t> Draw(TestFilm& f, int32_t param1) {
        f.film.effectParam1 = param1;
        EXPECT_EQ(funcs.draw(film), 0);
        return f.Picture();
    }
};

// Asking for one effect never changes the table a caller holds for another.
TEST(EffectTable, KnownIdsOnlyEachWithATableOfItsOwn) {
    const RedrawFuncs* blur = GetRedrawFuncs(REDRAWFUNC_BLUR);
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(GetRedrawFuncs(0x12000007), nullptr);
    EXPECT_EQ(GetRedrawFuncs(0), nullptr);
    const RedrawFuncs* wipe = GetRedrawFuncs(REDRAWFUNC_MASK_WIPE);
    ASSERT_NE(wipe, nullptr);
    EXPECT_NE(wipe, blur);
    EXPECT_EQ(wipe->draw, MaskWipeDraw);
    EXPECT_EQ(blur->draw, BlurDraw);
    EXPECT_EQ(GetRedrawFuncs(REDRAWFUNC_BLUR), blur);
}

TEST(EffectAttach, ChildConditions) {
    struct Case {
        int32_t id;
        bool needsChild;
        bool needsSamePlace;
    };
    const Case cases[] = {
        {REDRAWFUNC_BLUR, false, false},          {REDRAWFUNC_BLUR_STEP, false, false},
        {REDRAWFUNC_CROSSFADE, true, true},       {REDRAWFUNC_CROSSFADE_WORD, true, true},
        {REDRAWFUNC_CROSSFADE_SIMD, true, false}, {REDRAWFUNC_FADE_LEVEL, true, false},
    };
    for (const Case& c : cases) {
        TestFilm alone(4, 4);
        EXPECT_EQ(Installed(c.id, alone).attached, c.needsChild ? -1 : 0) << std::hex << c.id;
        TestFilm parent(4, 4), moved(4, 4);
        moved.film.rect = {1, 0, 5, 4};
        Adopt(parent, moved);
        EXPECT_EQ(Installed(c.id, parent).attached, c.needsSamePlace ? -1 : 0) << std::hex << c.id;
        parent.film.childCount = 0;
        EXPECT_EQ(Installed(c.id, parent).attached, c.needsChild ? -1 : 0) << std::hex << c.id;
    }
}

TEST(EffectAttach, MaskWipeNeedsMatchingSizes) {
    struct Case {
        int32_t childWidth, childHeight;
        bool mask;
        int32_t expected;
    };
    const Case cases[] = {{4, 3, true, 0}, {5, 3, true, -1}, {4, 2, true, -1}, {4, 3, false, -1}};
    for (const Case& c : cases) {
        TestFilm parent(4, 3), child(c.childWidth, c.childHeight);
        if (c.mask) child.AddMask();
        Adopt(parent, child);
        EXPECT_EQ(Installed(REDRAWFUNC_MASK_WIPE, parent).attached, c.expected);
    }
    TestFilm alone(4, 3);
    EXPECT_EQ(Installed(REDRAWFUNC_MASK_WIPE, alone).attached, -1);
}

TEST(EffectAttach, RefusesWhenTheSnapshotCannotBeHad) {
    for (int32_t id : {REDRAWFUNC_BLUR, REDRAWFUNC_CROSSFADE, REDRAWFUNC_MASK_WIPE}) {
        TestFilm parent(4, 4), child(4, 4);
        child.AddMask();
        Adopt(parent, child);
        // A picture claiming more memory than any plane may hold: no copy of
        // it is tried, and nothing of it is read.
        parent.film.image.pixels.height = 1 << 20;
        parent.film.image.pixels.stride = 1 << 12;
        EXPECT_EQ(Installed(id, parent).attached, -1) << std::hex << id;
    }
}

class CrossfadeTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(CrossfadeTest, EndsAndMiddle) {
    TestFilm parent(3, 2), child(3, 2);
    Adopt(parent, child);
    parent.Fill(200);
    parent.SetPixel(2, 1, 0, 0, 0);
    child.Fill(100);
    child.SetPixel(2, 1, 255, 255, 255);
    const std::vector<uint8_t> old = parent.Picture();
    Installed fade(GetParam(), parent);
    ASSERT_EQ(fade.attached, 0);
    parent.Fill(9);  // the snapshot, not the picture, is the old side
    EXPECT_EQ(fade.Draw(parent, 256), old);
    EXPECT_EQ(fade.Draw(parent, 0), child.Picture());
    const std::vector<uint8_t> half = fade.Draw(parent, 128);
    EXPECT_EQ(half[0], 150);
    EXPECT_EQ(half[17], 127);
    parent.film.rect = {5, 6, 8, 8};
    fade.Draw(parent, 128);
    EXPECT_EQ(parent.film.updateRect.left, 5);
    EXPECT_EQ(parent.film.updateRect.bottom, 8);
}

INSTANTIATE_TEST_SUITE_P(Ids, CrossfadeTest,
                         ::testing::Values(REDRAWFUNC_CROSSFADE, REDRAWFUNC_CROSSFADE_WORD,
                                           REDRAWFUNC_CROSSFADE_SIMD));

// The three ids agree on every progress, and beyond 0..256 they show the
// nearer end. Odd sizes and padded rows reach every tail of the wide loops.
TEST(Crossfade, ThreeIdsGiveIdenticalBytes) {
    std::mt19937 random(11);
    TestFilm a(37, 5, 8), b(37, 5, 8), c(37, 5, 8), child(37, 5);
    child.Randomise(random);
    a.Randomise(random);
    std::copy(a.pixels.begin(), a.pixels.end(), b.pixels.begin());
    std::copy(a.pixels.begin(), a.pixels.end(), c.pixels.begin());
    const std::vector<uint8_t> old = a.Picture();
    for (TestFilm* f : {&a, &b, &c}) Adopt(*f, child);
    Installed one(REDRAWFUNC_CROSSFADE, a), four(REDRAWFUNC_CROSSFADE_WORD, b),
        eight(REDRAWFUNC_CROSSFADE_SIMD, c);
    for (int32_t p = -3; p <= 259; ++p) {
        const std::vector<uint8_t> expected = one.Draw(a, p);
        ASSERT_EQ(four.Draw(b, p), expected) << "p=" << p;
        ASSERT_EQ(eight.Draw(c, p), expected) << "p=" << p;
        if (p <= 0) {
            ASSERT_EQ(expected, child.Picture()) << "p=" << p;
        }
        if (p >= 256) {
            ASSERT_EQ(expected, old) << "p=" << p;
        }
    }
}

// Several Films may run the same family at once, each from its own snapshot.
TEST(Crossfade, StatePerFilm) {
    TestFilm first(2, 2), second(2, 2), child(2, 2);
    first.Fill(10);
    second.Fill(20);
    child.Fill(30);
    Adopt(first, child);
    Adopt(second, child);
    Installed a(REDRAWFUNC_CROSSFADE, first);
    {
        Installed b(REDRAWFUNC_CROSSFADE, second);
        ASSERT_EQ(a.attached, 0);
        ASSERT_EQ(b.attached, 0);
        EXPECT_EQ(b.Draw(second, 256), std::vector<uint8_t>(12, 20));
    }
    EXPECT_EQ(a.Draw(first, 256), std::vector<uint8_t>(12, 10));
}

TEST(LevelFade, LevelsAndRowOffset) {
    TestFilm parent(2, 3), child(2, 14);
    Adopt(parent, child);
    for (int32_t y = 0; y < 14; ++y) child.SetPixel(0, y, 0, 255, static_cast<uint8_t>(10 * y));
    Installed fade(REDRAWFUNC_FADE_LEVEL, parent);
    ASSERT_EQ(fade.attached, 0);
    struct Case {
        int32_t p;
        uint8_t zero, full, ten;  // what the bytes 0, 255 and 10 of row 1 become
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {64, 0, 127, 5}, {128, 0, 255, 10}, {192, 127, 255, 132}, {256, 255, 255, 255}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> picture = fade.Draw(parent, c.p);
        EXPECT_EQ(picture[6], c.zero) << "p=" << c.p;
        EXPECT_EQ(picture[7], c.full) << "p=" << c.p;
        EXPECT_EQ(picture[8], c.ten) << "p=" << c.p;
    }
    parent.film.effectParam2 = 10;
    EXPECT_EQ(fade.Draw(parent, 128)[2], 100);  // the top row shows the child's row 10
}

// Picture rows whose child row does not exist keep what they show.
TEST(LevelFade, RowOffsetOutsideTheChild) {
    struct Case {
        int32_t offset;
        std::vector<uint8_t> reds;  // the red byte of the first pixel, rows 0..3
    };
    const Case cases[] = {
        {-2, {9, 9, 0, 10}},  {3, {30, 40, 9, 9}},       {5, {9, 9, 9, 9}},
        {-100, {9, 9, 9, 9}}, {INT32_MAX, {9, 9, 9, 9}}, {INT32_MIN, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        TestFilm parent(2, 4), child(2, 5);
        Adopt(parent, child);
        for (int32_t y = 0; y < 5; ++y) child.SetPixel(0, y, 0, 0, static_cast<uint8_t>(10 * y));
        Installed fade(REDRAWFUNC_FADE_LEVEL, parent);
        parent.Fill(9);
        parent.film.effectParam2 = c.offset;
        const std::vector<uint8_t> picture = fade.Draw(parent, 128);
        for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(picture[y * 6 + 2], c.reds[y]) << c.offset << " row " << y;
    }
}

// One blur iteration written out from its definition.
std::vector<uint8_t> BlurOnce(std::vector<uint8_t> picture, int32_t width, int32_t height) {
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> out = picture;
        const int32_t s = width * 3;
        for (int32_t y = 1; y < height - 1; ++y) {
            for (int32_t i = y * s + 3; i < y * s + s - 3; ++i) {
                out[i] = static_cast<uint8_t>(
                    (115 * (picture[i - s] + picture[i + s] + picture[i - 3] + picture[i + 3]) +
                     51 * picture[i]) >>
                    9);
            }
        }
        picture = out;
    }
    return picture;
}

TEST(Blur, ProgressGivesIterationsFromTheSnapshot) {
    std::mt19937 random(3);
    TestFilm film(9, 7, 4);
    film.Randomise(random);
    const std::vector<uint8_t> snapshot = film.Picture();
    const std::vector<uint8_t> once = BlurOnce(snapshot, 9, 7);
    const std::vector<uint8_t> twice = BlurOnce(once, 9, 7);
    ASSERT_NE(once, snapshot);
    Installed blur(REDRAWFUNC_BLUR, film);
    ASSERT_EQ(blur.attached, 0);
    EXPECT_EQ(blur.Draw(film, 15), snapshot);
    EXPECT_EQ(blur.Draw(film, 16), once);
    EXPECT_EQ(blur.Draw(film, 48), BlurOnce(twice, 9, 7));
    EXPECT_EQ(blur.Draw(film, 16), once);
    EXPECT_EQ(blur.Draw(film, 32), twice);
    EXPECT_EQ(blur.Draw(film, -16), snapshot);
    // A huge progress costs a bounded time per frame.
    EXPECT_EQ(blur.Draw(film, INT32_MAX), blur.Draw(film, kMaxBlurIterations * 16));
}

// What the host draws into the picture between draws does not reach the next
// one, whatever the order of the progress values; a picture that shrank
// after the install is blurred within its own border.
TEST(Blur, PictureDependsOnlyOnTheProgress) {
    std::mt19937 random(4);
    TestFilm film(9, 7);
    film.Randomise(random);
    const std::vector<uint8_t> snapshot = film.Picture();
    std::vector<std::vector<uint8_t>> blurred = {snapshot};
    for (int i = 0; i < 4; ++i) blurred.push_back(BlurOnce(blurred.back(), 9, 7));
    Installed blur(REDRAWFUNC_BLUR, film);
    for (int32_t iterations : {2, 3, 3, 1, 4, 0, 2}) {
        EXPECT_EQ(blur.Draw(film, iterations * 16 + 5), blurred[iterations]) << iterations;
        film.Randomise(random);  // the host draws into the picture
    }
    film.film.image.pixels.width = film.film.image.imageWidth = 6;
    film.film.image.pixels.height = film.film.image.imageHeight = 5;
    std::vector<uint8_t> corner;
    for (int32_t y = 0; y < 5; ++y) corner.insert(corner.end(), &snapshot[y * 27], &snapshot[y * 27 + 18]);
    EXPECT_EQ(blur.Draw(film, 16), BlurOnce(corner, 6, 5));
}

TEST(Blur, StepBlursFurtherOnEveryDraw) {
    std::mt19937 random(5);
    TestFilm film(6, 5);
    film.Randomise(random);
    std::vector<uint8_t> expected = film.Picture();
    Installed blur(REDRAWFUNC_BLUR_STEP, film);
    for (int step = 0; step < 3; ++step) {
        expected = BlurOnce(expected, 6, 5);
        EXPECT_EQ(blur.Draw(film, 0), expected) << "step " << step;
    }
}

TEST(Blur, FlatPicturesAndBorders) {
    TestFilm film(4, 4);
    film.Fill(255);
    Installed blur(REDRAWFUNC_BLUR, film);
    const std::vector<uint8_t> picture = blur.Draw(film, 16);
    for (int32_t i = 0; i < 48; ++i) {
        const int32_t x = i / 3 % 4, y = i / 12;
        const bool interior = x >= 1 && x <= 2 && y >= 1 && y <= 2;
        EXPECT_EQ(picture[i], interior ? 253 : 255) << "byte " << i;  // 255 -> 254 -> 253
    }
    for (auto [w, h] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{1, 1}}) {
        std::mt19937 random(w);
        TestFilm thin(w, h);
        thin.Randomise(random);
        const std::vector<uint8_t> before = thin.Picture();
        Installed thinBlur(REDRAWFUNC_BLUR, thin);
        EXPECT_EQ(thinBlur.Draw(thin, 64), before) << w << "x" << h;
    }
}

TEST(MaskWipe, ThresholdAndSoftEdge) {
    // Mask bytes become map values with bit 0 set; pixel 3 is the same in
    // both pictures, so its map value is 0 whatever its mask byte.
    const uint8_t rule[] = {70, 57, 54, 10, 200, 0};
    TestFilm parent(6, 1), child(6, 1);
    child.AddMask();
    Adopt(parent, child);
    parent.Fill(100);
    child.Fill(200);
    child.SetPixel(3, 0, 100, 100, 100);
    std::copy(std::begin(rule), std::end(rule), child.mask.begin());
    Installed wipe(REDRAWFUNC_MASK_WIPE, parent);
    ASSERT_EQ(wipe.attached, 0);
    child.film.effectLevel = 16;
    parent.Fill(7);                    // shows which pixels a draw writes
    child.SetPixel(3, 0, 50, 50, 50);  // too late: the map is made at attach
    struct Case {
        int32_t p;
        uint8_t expected[6];
    };
    const Case cases[] = {
        {272, {7, 7, 7, 7, 7, 7}},          // T = 0
        {201, {100, 187, 200, 7, 7, 200}},  // T = 71: d 0, d 14 (w 224), d 16
        {0, {200, 200, 200, 7, 200, 200}},  // T = 272
    };
    for (const Case& c : cases) {
        child.film.effectParam1 = c.p;
        parent.film.effectParam1 = 999;  // read from the child, not from the effect Film
        ASSERT_EQ(wipe.funcs.draw(&parent.film), 0);
        const std::vector<uint8_t> picture = parent.Picture();
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(picture[x * 3 + 1], c.expected[x]) << "p=" << c.p << " x=" << x;
    }
}

TEST(MaskWipe, ZeroEdgeWidthSwitchesAtTheThreshold) {
    TestFilm parent(3, 1), child(3, 1);
    child.AddMask();
    Adopt(parent, child);
    child.Fill(200);
    const uint8_t rule[] = {49, 50, 51};  // map values 49, 51, 51
    std::copy(std::begin(rule), std::end(rule), child.mask.begin());
    Installed wipe(REDRAWFUNC_MASK_WIPE, parent);
    child.film.effectParam1 = 256 - 51;  // T = 51, A = 0
    ASSERT_EQ(wipe.funcs.draw(&parent.film), 0);
    EXPECT_EQ(parent.Picture(), (std::vector<uint8_t>{200, 200, 200, 0, 0, 0, 0, 0, 0}));
}

// A child whose picture differs from the effect Film's at draw time is
// drawn where both exist; the rest of the picture keeps its bytes.
TEST(Effects, ChildOfAnotherSizeAtDrawTime) {
    struct Case {
        int32_t id;
        uint8_t inside;  // what a pixel inside the overlap becomes at progress 0
    };
    const Case cases[] = {{REDRAWFUNC_CROSSFADE, 40},
                          {REDRAWFUNC_CROSSFADE_WORD, 40},
                          {REDRAWFUNC_CROSSFADE_SIMD, 40},
                          {REDRAWFUNC_FADE_LEVEL, 0},
                          {REDRAWFUNC_MASK_WIPE, 40}};
    for (const Case& c : cases) {
        for (auto [w, h] : {std::pair{3, 6}, std::pair{9, 2}, std::pair{0, 0}}) {
            TestFilm parent(5, 4), child(5, 4), other(w, h);
            child.AddMask();
            child.Fill(40);
            Adopt(parent, child);
            Installed effect(c.id, parent);
            ASSERT_EQ(effect.attached, 0);
            other.Fill(40);
            Adopt(parent, other);
            other.film.effectLevel = 0;
            parent.Fill(9);
            const std::vector<uint8_t> picture = effect.Draw(parent, 0);
            const bool used = w > 0;
            EXPECT_EQ(picture[0], used ? c.inside : 9) << std::hex << c.id << " " << w << "x" << h;
            EXPECT_EQ(picture[5 * 3 * 2 - 1], used && w >= 5 && h >= 2 ? c.inside : 9) << std::hex << c.id;
            EXPECT_EQ(picture.back(), 9) << std::hex << c.id;
        }
    }
}

}  // namespace
}  // namespace qor
