// The effects' row loops, against the formulas they stand for.
#include "render/effect_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "render/blur_sweep.h"
#include "render/instruction_set.h"

namespace qor {
namespace {

struct NamedCrossfade {
    const char* name;
    CrossfadeKernel mix;
};

class CrossfadeKernelTest : public ::testing::TestWithParam<NamedCrossfade> {};

TEST_P(CrossfadeKernelTest, EndsAndMiddle) {
    const std::vector<uint8_t> old = {200, 0, 17, 255, 0, 91, 3, 128, 64, 250, 1};
    const std::vector<uint8_t> neu = {100, 255, 230, 0, 0, 91, 77, 129, 65, 5, 254};
    std::vector<uint8_t> dst(old.size());
    GetParam().mix(dst.data(), old.data(), neu.data(), dst.size(), 256);
    EXPECT_EQ(dst, old);
    GetParam().mix(dst.data(), old.data(), neu.data(), dst.size(), 0);
    EXPECT_EQ(dst, neu);
    GetParam().mix(dst.data(), old.data(), neu.data(), dst.size(), 128);
    EXPECT_EQ(dst[0], 150);
    EXPECT_EQ(dst[1], 127);
}

// Every progress, over lengths and alignments that reach every tail case.
TEST_P(CrossfadeKernelTest, MatchesTheFormulaForEveryProgress) {
    std::mt19937 random(7);
    std::vector<uint8_t> old(203), neu(203), dst(203);
    for (auto& b : old) b = static_cast<uint8_t>(random());
    for (auto& b : neu) b = static_cast<uint8_t>(random());
    for (int32_t p = 0; p <= 256; ++p) {
        const size_t offset = static_cast<size_t>(p) % 8;
        const size_t n = old.size() - offset - static_cast<size_t>(p) % 5;
        std::fill(dst.begin(), dst.end(), 0xEE);
        GetParam().mix(dst.data() + offset, old.data() + offset, neu.data() + offset, n, p);
        for (size_t i = 0; i < dst.size(); ++i) {
            const bool inside = i >= offset && i < offset + n;
            const int expected = inside ? (neu[i] * (256 - p) + old[i] * p) >> 8 : 0xEE;
            ASSERT_EQ(dst[i], expected) << "p=" << p << " byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CrossfadeKernelTest,
                         ::testing::Values(NamedCrossfade{"Bytes", CrossfadeBytes},
                                           NamedCrossfade{"Words", CrossfadeWords},
                                           NamedCrossfade{"Vectors", CrossfadeVectors},
                                           NamedCrossfade{"Portable", CrossfadeVectorsPortable}),
                         [](const auto& info) { return info.param.name; });

using LevelKernel = void (*)(uint8_t*, const uint8_t*, size_t, int32_t);

TEST(LevelFadeKernel, MatchesTheFormulaForEveryByteAndProgress) {
    std::vector<uint8_t> src(256 + 5);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> dst(src.size());
    for (LevelKernel fade : {LevelFadeBytes, LevelFadeBytesPortable}) {
        for (int32_t p = 0; p <= 256; ++p) {
            fade(dst.data(), src.data(), dst.size(), p);
            for (size_t i = 0; i < dst.size(); ++i) {
                const int x = src[i];
                const int expected =
                    p < 128 ? (x * 2 * p) >> 8 : (x * (512 - 2 * p) + (2 * p - 256) * 255) >> 8;
                ASSERT_EQ(dst[i], expected) << "p=" << p << " x=" << x;
            }
        }
    }
}

TEST(LevelFadeKernel, NamedLevels) {
    const std::vector<uint8_t> src = {0, 1, 100, 200, 254, 255, 0, 255, 37};
    std::vector<uint8_t> dst(src.size());
    struct Case {
        int32_t p;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {64, {0, 0, 50, 100, 127, 127, 0, 127, 18}},
        {128, src},
        {192, {127, 128, 177, 227, 254, 255, 127, 255, 146}},
        {256, {255, 255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        LevelFadeBytes(dst.data(), src.data(), dst.size(), c.p);
        EXPECT_EQ(dst, c.expected) << "p=" << c.p;
    }
}

// Every instruction set's kernels, each held to the plain one; a set that
// cannot run here (or is capped by QOR_CPU) is skipped.
struct NamedSet {
    const char* name;
    InstructionSet set;

    friend void PrintTo(const NamedSet& s, std::ostream* os) { *os << s.name; }
};

class InstructionSetTest : public ::testing::TestWithParam<NamedSet> {
  protected:
    void SetUp() override {
        if (!InstructionSetAllowed(GetParam().set)) GTEST_SKIP() << GetParam().name << " does not run here";
    }
};

const auto kInstructionSets =
    ::testing::Values(NamedSet{"Scalar", InstructionSet::Scalar}, NamedSet{"Sse2", InstructionSet::Sse2},
                      NamedSet{"Avx2", InstructionSet::Avx2}, NamedSet{"Avx512", InstructionSet::Avx512});
const auto kSetName = [](const auto& info) { return info.param.name; };

template <typename Bytes>
void Randomise(Bytes& bytes, std::mt19937& random) {
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
}

// Four rows of a picture, from the top.
using BlurRowsIn = std::array<std::vector<uint8_t>, 4>;

// One of a set's two passes over rows of values `at` from their start: the
// first pass reads them as bytes, the second as 16-bit work values. It makes
// the row of rows[1], and with `pair` also the one of rows[2] below it. The
// rows read end `at` values after the n (so that AddressSanitizer sees any
// read beyond the 3 values a pass may read there). Each result has the n
// values written and 0xEE around them (the second is all 0xEE without `pair`).
std::array<std::vector<int>, 2> BlurPass(const BlurPasses& passes, bool fromWork, bool pair,
                                         const BlurRowsIn& rows, size_t at, size_t n) {
    const size_t size = n + 2 * at;
    if (!fromWork) {
        BlurRowsIn bytes;
        for (size_t r = 0; r < 4; ++r) bytes[r].assign(rows[r].begin(), rows[r].begin() + size);
        std::vector<uint16_t> dst(size, 0xEE), below(size, 0xEE);
        passes.intoWork(dst.data() + at, pair ? below.data() + at : nullptr, bytes[0].data() + at,
                        bytes[1].data() + at, bytes[2].data() + at, bytes[3].data() + at, n);
        return {std::vector<int>(dst.begin(), dst.end()), std::vector<int>(below.begin(), below.end())};
    }
    std::array<std::vector<uint16_t>, 4> work;
    for (size_t r = 0; r < 4; ++r) work[r].assign(rows[r].begin(), rows[r].begin() + size);
    std::vector<uint8_t> dst(size, 0xEE), below(size, 0xEE);
    passes.fromWork(dst.data() + at, pair ? below.data() + at : nullptr, work[0].data() + at,
                    work[1].data() + at, work[2].data() + at, work[3].data() + at, n);
    return {std::vector<int>(dst.begin(), dst.end()), std::vector<int>(below.begin(), below.end())};
}

using BlurKernelTest = InstructionSetTest;

// One value of interest at index 3 of a 7-value row, as the row of a pass
// alone and as the lower row of a pair, whose upper row reads the same rows
// but one.
TEST_P(BlurKernelTest, WeightsAndNeighbours) {
    struct Case {
        uint8_t up, down, left, right, centre, others;
        uint8_t expected;
    };
    const Case cases[] = {
        {255, 255, 255, 255, 255, 255, 254},  // the weights sum to 511/512
        {0, 0, 0, 0, 0, 255, 0},              // bytes 1 and 2 away are no neighbours
        {10, 20, 30, 40, 100, 0, 32},         // (115 * 100 + 51 * 100) >> 9
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> up(7, c.others), mid(7, c.others), down(7, c.others);
        up[3] = c.up;
        down[3] = c.down;
        mid[0] = c.left;
        mid[6] = c.right;
        mid[3] = c.centre;
        const std::vector<uint8_t> others(7, c.others);
        for (bool fromWork : {false, true}) {
            const char* pass = fromWork ? "from work rows" : "into work rows";
            const BlurPasses passes = BlurPassesFor(GetParam().set);
            EXPECT_EQ(BlurPass(passes, fromWork, false, {up, mid, down, others}, 3, 1)[0][3], c.expected)
                << pass;
            EXPECT_EQ(BlurPass(passes, fromWork, true, {others, up, mid, down}, 3, 1)[1][3], c.expected)
                << pass << ", the lower row of a pair";
        }
    }
}

// Every length up to several vectors, one row and two, starting at places
// that put the rows' lines at different steps, against the formula value by
// value, with guard values around the rows written.
TEST_P(BlurKernelTest, LongRowsMatchTheFormula) {
    std::mt19937 random(9);
    BlurRowsIn rows;
    for (auto& row : rows) {
        row.resize(340);
        Randomise(row, random);
    }
    auto& [up, mid, down, under] = rows;
    mid[10] = mid[13] = mid[16] = up[13] = down[13] = 255;  // the largest sum at byte 13
    mid[40] = mid[43] = mid[46] = up[43] = down[43] = 0;
    down[70] = down[73] = down[76] = mid[73] = under[73] = 255;  // and at byte 73 of the row below
    const auto formula = [](const std::vector<uint8_t>& u, const std::vector<uint8_t>& c,
                            const std::vector<uint8_t>& d, size_t i) {
        return (115 * (u[i] + d[i] + c[i - 3] + c[i + 3]) + 51 * c[i]) >> 9;
    };
    for (size_t at : {3, 10, 29, 35, 50, 64}) {
        for (bool fromWork : {false, true}) {
            for (bool pair : {false, true}) {
                for (size_t n = 1; n <= 200; ++n) {
                    const auto dst = BlurPass(BlurPassesFor(GetParam().set), fromWork, pair, rows, at, n);
                    for (size_t i = 0; i < dst[0].size(); ++i) {
                        const bool inside = i >= at && i < n + at;
                        ASSERT_EQ(dst[0][i], inside ? formula(up, mid, down, i) : 0xEE)
                            << "n=" << n << " from " << at << " value " << i
                            << (fromWork ? " from work rows" : "");
                        ASSERT_EQ(dst[1][i], inside && pair ? formula(mid, down, under, i) : 0xEE)
                            << "n=" << n << " from " << at << " value " << i << " of the row below"
                            << (fromWork ? " from work rows" : "");
                    }
                }
            }
        }
    }
}

// A random colour plane with rows padded beyond the picture.
struct Plane {
    std::vector<uint8_t> bytes;
    ColourRows rows;

    Plane(int32_t width, int32_t height, std::mt19937& random)
        : bytes(static_cast<size_t>(width * 3 + 5) * height) {
        Randomise(bytes, random);
        rows = {bytes.data(), width, height, static_cast<size_t>(width) * 3 + 5};
    }
};

// One iteration written out from its definition: two passes over whole
// planes, the work plane's border the snapshot's.
void BlurTwoPlanes(Plane& picture, const Plane& snapshot) {
    const int32_t w = picture.rows.width, h = picture.rows.height;
    std::vector<uint8_t> workBytes = snapshot.bytes;
    const ColourRows work{workBytes.data(), w, h, snapshot.rows.stride};
    auto pass = [&](const ColourRows& dst, const ColourRows& src) {
        for (int32_t y = 1; y + 1 < h; ++y) {
            for (int32_t i = 3; i < (w - 1) * 3; ++i) {
                const int around =
                    src.Row(y - 1)[i] + src.Row(y + 1)[i] + src.Row(y)[i - 3] + src.Row(y)[i + 3];
                dst.Row(y)[i] = static_cast<uint8_t>((115 * around + 51 * src.Row(y)[i]) >> 9);
            }
        }
    };
    pass(work, picture.rows);
    pass(picture.rows, work);
}

// Runs the bands last to first, as a pool of threads may.
void RunBandsBackwards(int32_t bands, BandWork work, void* context) {
    for (int32_t band = bands - 1; band >= 0; --band) work(context, band);
}

// Random pictures of every small width and of heights 1 to 3 and up, whose
// border differs from the snapshot's (as after the host drew into the
// picture), twice in a row, in one band and in bands that run in any order,
// with the work scratch at every place on a line: the sweep keeps within it.
TEST_P(BlurKernelTest, SweepMatchesTwoPassesOverWholePlanes) {
    std::mt19937 random(11);
    const BlurPasses passes = BlurPassesFor(GetParam().set);
    for (int32_t bands : {1, 2, 3, 7}) {
        for (int32_t height : {1, 2, 3, 4, 5, 6, 7, 9, 16}) {
            for (int32_t width = 1; width <= 70; ++width) {
                Plane picture(width, height, random);
                const Plane snapshot(width, height, random);
                Plane expected = picture;
                expected.rows.bits = expected.bytes.data();
                const size_t at = static_cast<size_t>(width) % 32, values = BlurWorkValues(width, bands);
                std::vector<uint16_t> work(values + 64, 0xEEEE);
                std::vector<uint8_t> copied(BlurCopiedBytes(width, bands));
                for (int iteration = 0; iteration < 2; ++iteration) {
                    BlurSweep(picture.rows, snapshot.rows, passes, bands, work.data() + at, copied.data(),
                              RunBandsBackwards);
                    BlurTwoPlanes(expected, snapshot);
                }
                ASSERT_EQ(picture.bytes, expected.bytes)
                    << width << "x" << height << " in " << bands << " bands";
                for (size_t i = 0; i < work.size(); ++i) {
                    if (i < at || i >= at + values) {
                        ASSERT_EQ(work[i], 0xEEEE) << "outside the scratch";
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, BlurKernelTest, kInstructionSets, kSetName);

TEST(MaskWipeKernel, WeightsAtThreshold) {
    struct Case {
        int64_t t;
        int32_t a;
        int m;
        int16_t weight;
    };
    const Case cases[] = {
        {0, 16, 1, kWipeSkip},   {0, 16, 255, kWipeSkip},   {71, 16, 0, kWipeSkip},
        {71, 16, 73, kWipeSkip}, {71, 16, 71, 0},           {71, 16, 57, 224},
        {71, 16, 55, 256},       {71, 16, 1, 256},          {272, 16, 255, 256},
        {50, 0, 50, 0},          {50, 0, 49, 256},          {50, 0, 51, kWipeSkip},
        {50, -5, 50, 256},       {-1000, 16, 1, kWipeSkip}, {INT32_MAX, INT32_MAX, 255, 255},
    };
    WipeWeights weights;
    for (const Case& c : cases) {
        BuildWipeWeights(weights, c.t, c.a);
        EXPECT_EQ(weights.weight[c.m], c.weight) << "t=" << c.t << " a=" << c.a << " m=" << c.m;
    }
}

using MaskWipeKernelTest = InstructionSetTest;

TEST_P(MaskWipeKernelTest, RowSkipsAndBlends) {
    WipeWeights weights;
    BuildWipeWeights(weights, 71, 16);
    const std::vector<uint8_t> map = {0, 80, 81, 71, 57, 55, 3, 5, 0, 255, 1};
    const std::vector<uint8_t> old(map.size() * 3, 100);
    const std::vector<uint8_t> neu(map.size() * 3, 200);
    std::vector<uint8_t> dst(map.size() * 3, 7);
    MaskWipeRowFor(GetParam().set)(dst.data(), old.data(), neu.data(), map.data(),
                                   static_cast<int32_t>(map.size()), weights);
    const uint8_t expected[] = {7, 7, 7, 100, 187, 200, 200, 200, 7, 7, 200};
    for (size_t x = 0; x < map.size(); ++x) {
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ(dst[x * 3 + c], expected[x]) << "pixel " << x;
    }
}

// Rows of every width up to several spans, with maps of noise, of long runs
// (whole spans skipped or taking the new pixels) and of gradients, at
// thresholds before, inside and after the rule's range, and edge widths of
// 0, negative and wider than the range.
TEST_P(MaskWipeKernelTest, RowsMatchTheReference) {
    struct Threshold {
        int64_t t;
        int32_t a;
    };
    const Threshold thresholds[] = {{0, 16},    {71, 16},  {136, 16}, {200, 0},    {150, -5},
                                    {256, 256}, {300, 40}, {520, 16}, {-1000, 16}, {INT32_MAX, INT32_MAX}};
    std::mt19937 random(13);
    const MaskWipeRowKernel wipe = MaskWipeRowFor(GetParam().set);
    for (int32_t width = 1; width <= 100; ++width) {
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<uint8_t> map(width);
            uint8_t run = 0;
            for (int32_t x = 0; x < width; ++x) {
                if (kind == 0) map[x] = random() % 4 == 0 ? 0 : static_cast<uint8_t>(random() | 1);
                if (kind == 1 && random() % 40 == 0)
                    run = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random() | 1);
                if (kind == 1) map[x] = run;
                if (kind == 2) map[x] = static_cast<uint8_t>(x * 255 / width | 1);
            }
            std::vector<uint8_t> old(width * 3), neu(width * 3), before(width * 3);
            for (auto* row : {&old, &neu, &before}) Randomise(*row, random);
            for (const Threshold& th : thresholds) {
                WipeWeights weights;
                BuildWipeWeights(weights, th.t, th.a);
                std::vector<uint8_t> expected = before, dst = before;
                MaskWipeRow(expected.data(), old.data(), neu.data(), map.data(), width, weights);
                wipe(dst.data(), old.data(), neu.data(), map.data(), width, weights);
                ASSERT_EQ(dst, expected)
                    << "width " << width << " map kind " << kind << " t=" << th.t << " a=" << th.a;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, MaskWipeKernelTest, kInstructionSets, kSetName);

}  // namespace
}  // namespace qor
