// The row blenders, SkipRun and ColourAdjust: the formulas' edge cases, and
// the vector set agreeing byte for byte with the reference set.
#include "render/row_blend.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using qor::RowBlender;
using qor::RowBlenderSet;
using qor::RowSpan;

// The values index kBlenderNames, so both lists must keep the same order.
enum Blender { kPlain, kAdjust, kAccumulate };
const char* const kBlenderNames[] = {"plain", "adjust", "accumulate"};

// Maps the enum to the set's function pointer, so one loop can run the three blenders with the
// same kind of span.
RowBlender Pick(const RowBlenderSet& set, Blender b) {
    return b == kPlain ? set.plain : b == kAdjust ? set.adjust : set.accumulate;
}

// Every vector set this build has and this processor runs.
std::vector<const RowBlenderSet*> VectorSets() {
    // Each getter may return null, meaning the set can't be used here, and such sets are left out.
    // The result can therefore be empty, which the comparing tests check before they start.
    std::vector<const RowBlenderSet*> sets;
    for (const RowBlenderSet* set :
         {qor::Sse2RowBlenders(), qor::Avx2RowBlenders(), qor::Avx512RowBlenders()})
        if (set) sets.push_back(set);
    return sets;
}

// Puts the scalar reference set in front of the vector sets. The tests with fixed expected values
// use this list, so the reference is itself checked and not merely compared with the others.
std::vector<const RowBlenderSet*> Sets() {
    std::vector<const RowBlenderSet*> sets = VectorSets();
    sets.insert(sets.begin(), &qor::ScalarRowBlenders());
    return sets;
}

// Three bytes in the order blue, green, red and no padding, so an array of Px has the layout of a
// packed colour row and the address of its first byte can be handed to a blender.
struct Px {
    uint8_t b, g, r;
};

// One pixel case, run over a row of 105 identical pixels so that every vector
// set handles it in its wide path and in its tail (a 64-pixel block and 41
// pixels after it; three 32-pixel blocks, an 8-pixel one, one pixel).
struct BlendCase {
    const char* what;
    Blender blender;
    // Scales the alpha into the weight k that the case names speak of: alpha * opacity / 256,
    // rounded down for positive values. Alpha 255 at opacity 128 gives 127, and at opacity 1 it
    // gives 0. Alpha 128 at opacity 1024 gives 512, which moves 100 towards 200 by twice the
    // distance, to 300, and the low byte 44 is stored.
    int32_t opacity;
    uint8_t alpha;
    Px src, dst;
    uint8_t dstAlpha;
    Px want;
    // The plain and adjust cases expect the destination alpha unchanged. Accumulate moves it
    // towards 255 by the weight: 200 with k 100 becomes 200 + 55 * 100 / 256 = 221. On a
    // transparent destination it becomes k itself, cut to a byte, so k 400 is stored as 144.
    uint8_t wantAlpha;
    // The value 256 stands for a factor of one. Cases that leave out brightness and saturation
    // therefore ask for no colour change.
    int32_t brightness = 256;
    int32_t saturation = 256;
};

// clang-format off
const BlendCase kBlendCases[] = {
    {"full weight copies", kPlain, 256, 255, {200, 100, 50}, {10, 20, 30}, 7, {200, 100, 50}, 7},
    {"alpha 128 halves", kPlain, 256, 128, {200, 0, 200}, {100, 100, 100}, 0, {150, 50, 150}, 0},
    {"opacity 128 gives k 127", kPlain, 128, 255, {255, 0, 128}, {0, 255, 128}, 0, {126, 128, 128}, 0},
    {"alpha 0 leaves it", kPlain, 256, 0, {1, 2, 3}, {9, 8, 7}, 0, {9, 8, 7}, 0},
    {"k rounds to 0", kPlain, 1, 255, {1, 2, 3}, {9, 8, 7}, 0, {9, 8, 7}, 0},
    {"k 256 is a blend that lands on the source", kPlain, 512, 128, {1, 2, 3}, {9, 8, 7}, 0, {1, 2, 3}, 0},
    {"opacity above 256 extrapolates", kPlain, 1024, 128, {200, 0, 100}, {100, 100, 100}, 0, {44, 156, 100}, 0},
    {"negative opacity", kPlain, -256, 128, {200, 0, 100}, {100, 100, 100}, 0, {50, 150, 100}, 0},
    {"k 255 blends, it does not copy", kAdjust, 256, 255, {255, 255, 0}, {0, 0, 255}, 0, {254, 254, 0}, 0},
    {"k 256 copies the adjusted colour", kAdjust, 512, 128, {200, 100, 0}, {9, 9, 9}, 0, {75, 50, 25}, 0,
     128, 128},
    {"adjusted colour mixed", kAdjust, 256, 128, {200, 100, 0}, {100, 100, 100}, 0, {87, 75, 62}, 0, 128, 128},
    {"alpha 0 leaves it", kAdjust, 256, 0, {200, 100, 0}, {1, 2, 3}, 0, {1, 2, 3}, 0, 128, 128},
    {"transparent destination takes the source", kAccumulate, 256, 100, {10, 20, 30}, {200, 200, 200}, 0,
     {10, 20, 30}, 100},
    {"alpha accumulates", kAccumulate, 256, 100, {200, 0, 100}, {100, 100, 100}, 200, {139, 60, 100}, 221},
    {"k 0 on a transparent destination", kAccumulate, 256, 0, {10, 20, 30}, {1, 2, 3}, 0, {1, 2, 3}, 0},
    {"k beyond 255 stores its low byte", kAccumulate, 1024, 100, {10, 20, 30}, {1, 2, 3}, 0, {10, 20, 30}, 144},
    {"opaque onto opaque", kAccumulate, 256, 255, {255, 0, 0}, {0, 0, 0}, 255, {254, 0, 0}, 255},
};
// clang-format on

TEST(RowBlend, FormulaEdgeCases) {
    constexpr int kRow = 105;
    for (const RowBlenderSet* set : Sets()) {
        for (const BlendCase& c : kBlendCases) {
            SCOPED_TRACE(std::string(set->name) + " " + kBlenderNames[c.blender] + ": " + c.what);
            // Set up anew for each case, because the blender writes its result over the
            // destination.
            std::array<Px, kRow> src, dst;
            std::array<uint8_t, kRow> srcAlpha, dstAlpha;
            src.fill(c.src);
            dst.fill(c.dst);
            srcAlpha.fill(c.alpha);
            dstAlpha.fill(c.dstAlpha);
            // The pointers go in the order destination colour, destination alpha, source colour,
            // source alpha. Colour advances by 3 bytes per pixel and alpha by 1.
            RowSpan row{&dst[0].b, dstAlpha.data(), &src[0].b,   srcAlpha.data(),
                        c.opacity, c.brightness,    c.saturation};
            Pick(*set, c.blender)(row, kRow);
            // The input pixels are identical, so the expected result is too. A failing index shows
            // whether the wide blocks or the tail went wrong.
            for (int i = 0; i < kRow; ++i) {
                EXPECT_EQ(dst[i].b, c.want.b) << "pixel " << i;
                EXPECT_EQ(dst[i].g, c.want.g) << "pixel " << i;
                EXPECT_EQ(dst[i].r, c.want.r) << "pixel " << i;
                EXPECT_EQ(dstAlpha[i], c.wantAlpha) << "pixel " << i;
            }
        }
    }
}

TEST(RowBlend, SkipRun) {
    const uint8_t zeros[10] = {};
    const uint8_t mixed[6] = {0, 0, 0, 7, 0, 0};
    struct Case {
        const uint8_t* alpha;
        int32_t remaining;
        int32_t want;
    };
    // The pixel at the start is counted whatever its alpha: the last case starts on the 7 and
    // still gives 2. From there the run goes on over zeros, stopping before a non-zero alpha or
    // before the last pixel. The result is at least 1 in these cases, so a loop that advances by
    // it makes progress.
    const Case cases[] = {
        {zeros, 10, 9},     // the run stops short of the last pixel ...
        {zeros + 9, 1, 1},  // ... which is skipped on its own
        {zeros, 2, 1},     {mixed, 6, 3}, {mixed + 4, 2, 1}, {mixed + 3, 3, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(qor::SkipRun(c.alpha, c.remaining), c.want) << c.remaining;
}

TEST(RowBlend, ColourAdjust) {
    struct Case {
        Px in;
        int32_t brightness, saturation;
        Px want;
    };
    // Brightness is applied first, then saturation moves the channels away from or towards their
    // mean. In the first case 200, 100, 0 is halved to 100, 50, 0 with mean 50, and half the
    // distance to it leaves 75, 50, 25. With saturation 512 the mean of 100 and a doubled distance
    // give 300, 100 and -100, clamped to 255, 100 and 0.
    const Case cases[] = {
        {{200, 100, 0}, 128, 128, {75, 50, 25}},    // the defaults: halved, then half-way to grey
        {{200, 100, 0}, 256, 0, {100, 100, 100}},   // no saturation: the integer mean
        {{200, 100, 1}, 256, 0, {100, 100, 100}},   // mean 301 / 3 rounds down
        {{10, 20, 30}, 256, 256, {10, 20, 30}},     // unchanged
        {{200, 100, 0}, 512, 256, {255, 200, 0}},   // brightness clamps at 255
        {{200, 100, 0}, 256, 512, {255, 100, 0}},   // saturation clamps both ways
        {{200, 100, 50}, -256, 256, {0, 0, 0}},     // negative brightness clamps at 0
        {{200, 100, 0}, 256, -256, {0, 100, 200}},  // negative saturation mirrors around grey
    };
    for (const Case& c : cases) {
        // ColourAdjust reads its pixel as three bytes in the order blue, green, red.
        const uint8_t in[3] = {c.in.b, c.in.g, c.in.r};
        qor::Bgr out = qor::ColourAdjust(in, c.brightness, c.saturation);
        EXPECT_EQ(out.b, c.want.b) << c.brightness << "/" << c.saturation;
        EXPECT_EQ(out.g, c.want.g) << c.brightness << "/" << c.saturation;
        EXPECT_EQ(out.r, c.want.r) << c.brightness << "/" << c.saturation;
    }
}

// ---- The vector set against the reference set ---------------------------

const uint8_t kSamples[] = {0, 1, 2, 37, 127, 128, 129, 200, 254, 255};
// Works as an element count because the samples are single bytes.
constexpr int kSampleCount = sizeof kSamples;
const uint8_t kDstAlphas[] = {0, 1, 100, 200, 254, 255};

// Tests the whole range 0 to 256 without gaps, then 22 values outside it. Those sit around powers
// of two, around the 16-bit limits, below zero and at the ends of int32_t, where narrower
// arithmetic in a vector path would give a different weight.
std::vector<int32_t> AllOpacities() {
    std::vector<int32_t> all;
    for (int32_t o = 0; o <= 256; ++o) all.push_back(o);
    for (int32_t o : {257,   300,   383,    511,     512,       513, 1000, 4096, 32767, 32768,  65535,
                      65536, 65537, 100000, 1 << 24, INT32_MAX, -1,  -2,   -255, -256,  -65536, INT32_MIN})
        all.push_back(o);
    return all;
}

// Owns the four buffers of one row. A copy has its own bytes, so tests copy a Rows to give several
// blenders the same starting point.
struct Rows {
    std::vector<uint8_t> src, dst, srcAlpha, dstAlpha;
    explicit Rows(int n) : src(3 * n), dst(3 * n), srcAlpha(n), dstAlpha(n) {}
    // The returned span points into this object's vectors. It must be used while the object lives,
    // and a copy needs a span of its own.
    RowSpan Span(int32_t opacity, int32_t brightness, int32_t saturation) {
        return {dst.data(), dstAlpha.data(), src.data(), srcAlpha.data(), opacity, brightness, saturation};
    }
};

// Alpha patterns over one row: every value in order, every value shuffled,
// and blocks of 8, 32 or 64 pixels (the vector widths) that are wholly
// transparent, wholly opaque or mixed.
constexpr int kAlphaPatterns = 5;
// Only patterns 2 to 4 are built from blocks. Patterns 0 and 1 would get 64 here, but their alphas
// don't use it.
int BlockWidth(int pattern) { return pattern == 2 ? 8 : pattern == 3 ? 32 : 64; }
uint8_t AlphaAt(int pattern, int i) {
    switch (pattern) {
        case 0:
            return static_cast<uint8_t>(i);
        case 1:
            // The factor is odd, so 256 pixels in a row get 256 different values, starting 13,
            // 180, 91. Neighbours differ widely, which mixes light and heavy weights within a
            // vector.
            return static_cast<uint8_t>(i * 167 + 13);
        default: {
            // Blocks repeat in threes: transparent, opaque, mixed. For pattern 2, pixels 0 to 7
            // get alpha 0, 8 to 15 get 255, 16 to 23 get their own index, and pixel 24 starts
            // over.
            const int block = (i / BlockWidth(pattern)) % 3;
            return block == 0 ? 0 : block == 1 ? 255 : static_cast<uint8_t>(i);
        }
    }
}

// Runs both sets on the same input and compares every output byte.
void ExpectAgree(const RowBlenderSet& vector, Blender b, Rows input, int32_t count, int32_t opacity,
                 int32_t brightness, int32_t saturation) {
    // `input` is already a private copy, passed by value. It is copied once more before either
    // blender runs, so both start from the same bytes and the caller's rows stay untouched.
    Rows ref = input;
    Pick(qor::ScalarRowBlenders(), b)(ref.Span(opacity, brightness, saturation), count);
    Pick(vector, b)(input.Span(opacity, brightness, saturation), count);
    // Compares the full buffers, not just the first `count` pixels, so a difference after a short
    // row is caught too.
    ASSERT_EQ(input.dst, ref.dst) << vector.name << " " << kBlenderNames[b] << " opacity " << opacity
                                  << " adjust " << brightness << "/" << saturation;
    ASSERT_EQ(input.dstAlpha, ref.dstAlpha)
        << vector.name << " " << kBlenderNames[b] << " opacity " << opacity;
}

TEST(RowBlend, VectorAgreesOnEveryWeight) {
    if (VectorSets().empty()) GTEST_SKIP() << "this build has no vector blenders";
    constexpr int kRow = 256 + 8 + 3;  // every alpha value, then the narrower paths
    constexpr int kShortRow = 16 + 8 + 3;
    // Pairs of brightness and saturation: neutral, halved, zero, negative and far beyond the usual
    // range. Eight pairs and five alpha patterns have no common factor, so the 100 rounds per
    // opacity bring each pair together with each pattern at least twice.
    const std::array<std::pair<int32_t, int32_t>, 8> adjusts{{{256, 256},
                                                              {128, 128},
                                                              {0, 0},
                                                              {300, -40},
                                                              {512, 700},
                                                              {65535, -32768},
                                                              {256, 32767},
                                                              {-5, 1 << 20}}};
    Rows rows(kRow);
    for (int32_t opacity : AllOpacities()) {
        // Packs two sample indices into one number, the source in the tens and the destination in
        // the units. Pair 37 starts the source at kSamples[3] = 37 and the destination at
        // kSamples[7] = 200.
        for (int pair = 0; pair < kSampleCount * kSampleCount; ++pair) {
            const int pattern = pair % kAlphaPatterns;
            for (int i = 0; i < kRow; ++i) {
                rows.srcAlpha[i] = AlphaAt(pattern, i);
                // Every second block of 32 or 64 wholly transparent in the last patterns.
                rows.dstAlpha[i] = pattern >= 3 && (i / BlockWidth(pattern)) % 2
                                       ? 0
                                       : kDstAlphas[(pair + i) % sizeof kDstAlphas];
                // Blue keeps the chosen pair along the whole row, so it meets the row's alphas
                // with fixed colours. Green and red step through the samples, the source every
                // three pixels and the destination at each one, which adds further combinations.
                // For pair 37 and pixel 4, green gets source index 4 (127) and destination index 1
                // (1).
                for (int c = 0; c < 3; ++c) {
                    rows.src[3 * i + c] = kSamples[(pair / kSampleCount + c * (i / 3)) % kSampleCount];
                    rows.dst[3 * i + c] = kSamples[(pair % kSampleCount + c * i) % kSampleCount];
                }
            }
            const auto& [brightness, saturation] = adjusts[pair % adjusts.size()];
            for (const RowBlenderSet* vector : VectorSets()) {
                // The whole row, and a row in the band a narrower block serves.
                for (int32_t count : {kRow, kShortRow}) {
                    ExpectAgree(*vector, kPlain, rows, count, opacity, 256, 256);
                    ExpectAgree(*vector, kAccumulate, rows, count, opacity, 256, 256);
                    ExpectAgree(*vector, kAdjust, rows, count, opacity, brightness, saturation);
                    // An ASSERT in ExpectAgree returns only from that helper. Without this the
                    // loops would go on and repeat the failure for the remaining inputs.
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

// The vector colour adjustment against ColourAdjust, on a grid of colours
// for brightness and saturation around every boundary of the vector path.
TEST(RowBlend, VectorColourAdjustAgrees) {
    if (VectorSets().empty()) GTEST_SKIP() << "this build has no vector blenders";
    const uint8_t grid[] = {0, 1, 2, 3, 4, 5, 7, 8, 63, 64, 85, 127, 128, 129, 170, 191, 200, 253, 254, 255};
    std::vector<uint8_t> src;
    // Twenty values per channel give 8000 colours, a multiple of 64, 32 and 8. The three pixels
    // added afterwards are therefore left over at any of these block widths.
    for (uint8_t b : grid)
        for (uint8_t g : grid)
            for (uint8_t r : grid) src.insert(src.end(), {b, g, r});
    src.insert(src.end(), {255, 0, 255, 1, 254, 2, 9, 9, 9});  // a tail after the whole blocks
    const int32_t count = static_cast<int32_t>(src.size() / 3);
    const int32_t brightnesses[] = {0,   1,    2,     100,   128,   255,   256, 257,  384,       511,
                                    512, 1000, 32767, 32768, 65535, 65536, -1,  -256, INT32_MIN, INT32_MAX};
    const int32_t saturations[] = {0,     1,  128,  192,  193,  255,  256,    257,   300,   512,      1024,
                                   32767, -1, -128, -192, -193, -256, -32768, 32768, 65536, INT32_MIN};
    std::vector<uint8_t> want(src.size()), got(src.size());
    for (int32_t brightness : brightnesses) {
        for (int32_t saturation : saturations) {
            // The expected bytes are computed once per pair of settings and serve for every vector
            // set.
            qor::ScalarRowBlenders().adjustCopy(want.data(), src.data(), count, brightness, saturation);
            for (const RowBlenderSet* vector : VectorSets()) {
                vector->adjustCopy(got.data(), src.data(), count, brightness, saturation);
                ASSERT_EQ(got, want) << vector->name << " brightness " << brightness << " saturation "
                                     << saturation;
                // A short row, which a narrower block serves, from a few places in the grid.
                for (int32_t start : {0, 1000, count - 27}) {
                    // Each pixel is adjusted on its own, so the expected short row can be cut out
                    // of the long result. The last start lies 27 pixels before the end and takes
                    // in the three extra pixels.
                    std::vector<uint8_t> part(want.begin() + 3 * start, want.begin() + 3 * (start + 27));
                    std::vector<uint8_t> out(part.size());
                    vector->adjustCopy(out.data(), src.data() + 3 * start, 27, brightness, saturation);
                    ASSERT_EQ(out, part) << vector->name << " short row at " << start << " brightness "
                                         << brightness << " saturation " << saturation;
                }
            }
        }
    }
}

// Source and destination in one row of one plane, as when a child shows its
// own parent's picture. Every set gives the result of going left to right,
// each pixel read after the pixels before it were written.
TEST(RowBlend, OverlappingSpansGiveTheLeftToRightResult) {
    // The margin must be at least as large as the greatest shift, 33, or the shifted source would
    // leave the plane on one side or the other.
    constexpr int kCount = 45, kMargin = 40, kPlane = kCount + 2 * kMargin;
    uint32_t seed = 777;
    // A small generator with a fixed seed, so a failure can be repeated. Unsigned arithmetic wraps
    // by definition, and the byte is taken from the upper half of the state.
    auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
    Rows plane(kPlane);
    for (int i = 0; i < kPlane; ++i) {
        // Every fourth pixel is transparent. As the alpha plane is source and destination at once,
        // this brings in both skipped source pixels and empty destination pixels.
        plane.dstAlpha[i] = i % 4 == 0 ? 0 : next();
        for (int c = 0; c < 3; ++c) plane.dst[3 * i + c] = next();
    }
    // With a positive shift the source lies ahead and is read before it is overwritten. With a
    // negative one it lies behind: at -1, pixel i reads pixel i - 1 after that was written, so a
    // block loaded in one go would see old bytes. The other shifts lie at and around 8 and 32
    // pixels.
    for (int shift : {-33, -9, -8, -1, 0, 1, 3, 8, 9, 32, 33}) {
        SCOPED_TRACE("source shifted by " + std::to_string(shift));
        // The source rows alias the destination rows, colour and alpha.
        auto span = [shift](Rows& r, int32_t opacity) {
            return RowSpan{r.dst.data() + 3 * kMargin,
                           r.dstAlpha.data() + kMargin,
                           r.dst.data() + 3 * (kMargin + shift),
                           r.dstAlpha.data() + kMargin + shift,
                           opacity,
                           200,
                           300};
        };
        for (Blender b : {kPlain, kAdjust, kAccumulate}) {
            for (int32_t opacity : {128, 256}) {
                // Each run starts from a fresh copy of the plane, because blending within one
                // buffer changes the source as well as the destination.
                Rows want = plane;
                Pick(qor::ScalarRowBlenders(), b)(span(want, opacity), kCount);
                for (const RowBlenderSet* vector : VectorSets()) {
                    Rows got = plane;
                    Pick(*vector, b)(span(got, opacity), kCount);
                    ASSERT_EQ(got.dst, want.dst) << vector->name << " " << kBlenderNames[b] << " " << opacity;
                    ASSERT_EQ(got.dstAlpha, want.dstAlpha) << vector->name << " " << kBlenderNames[b];
                }
            }
        }
        for (const auto& [brightness, saturation] : {std::pair{256, 256}, std::pair{200, 300}}) {
            // For adjustCopy the expected plane is worked out here with ColourAdjust, pixel by
            // pixel from the left. It doesn't rely on any blender set, so the scalar set is
            // checked along with the vector sets.
            std::vector<uint8_t> want = plane.dst;
            uint8_t* dst = want.data() + 3 * kMargin;
            for (int i = 0; i < kCount; ++i) {
                // The adjusted colour is held in `c` until its three bytes are written. The loop
                // has to run upwards, since with a negative shift later pixels read what earlier
                // ones wrote.
                const qor::Bgr c = qor::ColourAdjust(dst + 3 * (i + shift), brightness, saturation);
                dst[3 * i] = c.b;
                dst[3 * i + 1] = c.g;
                dst[3 * i + 2] = c.r;
            }
            for (const RowBlenderSet* set : Sets()) {
                std::vector<uint8_t> got = plane.dst;
                set->adjustCopy(got.data() + 3 * kMargin, got.data() + 3 * (kMargin + shift), kCount,
                                brightness, saturation);
                ASSERT_EQ(got, want) << set->name << " adjust " << brightness << "/" << saturation;
            }
        }
    }
}

// Every row length around the vector width, from unaligned starts, writes
// exactly the row and nothing beside it.
TEST(RowBlend, VectorAgreesOnEveryLengthAndStaysInTheRow) {
    constexpr int kMaxRow = 2 * 64 + 16 + 7, kGuard = 8;  // two of the widest blocks, narrower ones, a tail
    constexpr uint8_t kGuardByte = 0xA5;
    uint32_t seed = 12345;
    auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
    for (int32_t opacity : {0, 1, 128, 255, 256, 257, 1000, 70000, -3}) {
        for (Blender b : {kPlain, kAdjust, kAccumulate}) {
            // Moves the row by one pixel at a time, so its colour begins at byte 24, 27, 30 or 33
            // and its alpha at byte 8, 9, 10 or 11.
            for (int start = 0; start < 4; ++start) {
                for (int count = 0; count <= kMaxRow; ++count) {
                    // The size is the same for each count, large enough for the longest row of 151
                    // pixels with a guard on both sides. A shorter row simply has more guard bytes
                    // after it.
                    const int n = kGuard + start + kMaxRow + kGuard;
                    Rows ref(n);
                    for (int i = 0; i < n; ++i) {
                        ref.srcAlpha[i] = i % 5 == 0 ? 0 : i % 7 == 0 ? 255 : next();
                        ref.dstAlpha[i] = i % 3 == 0 ? 0 : next();
                        for (int c = 0; c < 3; ++c) {
                            ref.src[3 * i + c] = next();
                            ref.dst[3 * i + c] = next();
                        }
                    }
                    const int first = kGuard + start;
                    for (int i = 0; i < n; ++i) {
                        // Everything outside the row gets the guard byte, in the destination
                        // buffers only. With a count of 0 that is the whole buffer, and the
                        // blender must not write at all.
                        if (i >= first && i < first + count) continue;
                        ref.dstAlpha[i] = kGuardByte;
                        for (int c = 0; c < 3; ++c) ref.dst[3 * i + c] = kGuardByte;
                    }
                    auto span = [first, opacity](Rows& r) {
                        return RowSpan{r.dst.data() + 3 * first,
                                       r.dstAlpha.data() + first,
                                       r.src.data() + 3 * first,
                                       r.srcAlpha.data() + first,
                                       opacity,
                                       200,
                                       300};
                    };
                    // Saved before the scalar blender runs, because that works in place on `ref`,
                    // and the vector sets need the same untouched input.
                    const Rows input = ref;
                    Pick(qor::ScalarRowBlenders(), b)(span(ref), count);
                    for (const RowBlenderSet* vector : VectorSets()) {
                        Rows vec = input;
                        Pick(*vector, b)(span(vec), count);
                        // The comparison includes the guard bytes. Together with the check below
                        // that the reference left them intact, it shows that the vector sets
                        // stayed inside the row too.
                        ASSERT_EQ(vec.dst, ref.dst) << vector->name << " " << kBlenderNames[b] << " count "
                                                    << count << " start " << start;
                        ASSERT_EQ(vec.dstAlpha, ref.dstAlpha)
                            << vector->name << " " << kBlenderNames[b] << " count " << count;
                    }
                    for (int i = 0; i < n; ++i) {
                        if (i >= first && i < first + count) continue;
                        ASSERT_EQ(ref.dstAlpha[i], kGuardByte) << "alpha written outside the row at " << i;
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(ref.dst[3 * i + c], kGuardByte)
                                << "colour written outside the row at " << i;
                    }
                }
            }
        }
    }
}

}  // namespace
