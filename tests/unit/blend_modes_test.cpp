// The blend modes: the reference rows against a model written here from the
// formulas, every vector row against the reference rows, and the routine that
// composition picks under the QOR_CPU cap.
#include "render/blend_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using qor::BlendMode;
using qor::InstructionSet;
using qor::RowBlender;
using qor::RowBlendKind;
using qor::RowSpan;

const char* const kModeNames[] = {"normal",  "add",    "subtract", "multiply",  "screen",
                                  "overlay", "darken", "lighten",  "difference"};
const char* const kKindNames[] = {"plain", "adjust", "accumulate"};

// ---- The model ---------------------------------------------------------------

// s * d / 255 rounded to nearest; no product of bytes lies half-way.
int RoundedProduct(int s, int d) { return (2 * s * d + 255) / 510; }

int ModelChannel(int mode, int s, int d) {
    switch (mode) {
        case 0:
            return s;
        case 1:
            return std::min(255, s + d);
        case 2:
            return std::max(0, d - s);
        case 3:
            return RoundedProduct(s, d);
        case 4:
            return 255 - RoundedProduct(255 - s, 255 - d);
        case 5:
            return d <= 127 ? RoundedProduct(s, 2 * d) : 255 - RoundedProduct(255 - s, 2 * (255 - d));
        case 6:
            return std::min(s, d);
        case 7:
            return std::max(s, d);
        default:
            return std::abs(s - d);
    }
}

// d moved toward x by k / 256, rounded toward minus infinity, low byte.
int Toward(int d, int x, int k) {
    const int64_t moved = (int64_t{x} - d) * k;
    const int64_t step = moved >= 0 ? moved / 256 : -((-moved + 255) / 256);
    return static_cast<uint8_t>(d + step);
}

struct Pixel {
    uint8_t c[3];
    uint8_t alpha;  // of the destination; used inside groups
};

// One pixel of a row blended by the model: `src` is the source colour as
// the blender sees it (colour adjustment is the normal blenders' business).
Pixel ModelPixel(int mode, RowBlendKind kind, const uint8_t* src, int k, Pixel dst) {
    if (k == 0) return dst;
    Pixel out = dst;
    if (kind == RowBlendKind::kAccumulate) {
        if (dst.alpha == 0) {
            std::copy(src, src + 3, out.c);
            out.alpha = static_cast<uint8_t>(k);
            return out;
        }
        const int held = dst.alpha + dst.alpha / 128;  // the group's coverage, 255 as whole
        for (int c = 0; c < 3; ++c)
            out.c[c] = Toward(dst.c[c], Toward(src[c], ModelChannel(mode, src[c], dst.c[c]), held), k);
        out.alpha = Toward(dst.alpha, 255, k);
        return out;
    }
    const int copy = kind == RowBlendKind::kPlain ? 255 : 256;
    for (int c = 0; c < 3; ++c) {
        const int b = ModelChannel(mode, src[c], dst.c[c]);
        out.c[c] = k == copy ? b : Toward(dst.c[c], b, k);
    }
    return out;
}

TEST(BlendModes, ChannelFormulasOnEveryPair) {
    for (int mode = 0; mode < qor::kBlendModes; ++mode)
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                ASSERT_EQ(qor::BlendChannel(BlendMode(mode), s, d), ModelChannel(mode, s, d))
                    << kModeNames[mode] << " s " << s << " d " << d;
}

RowBlender Row(const qor::BlendRowTable& table, int mode, RowBlendKind kind) {
    return table.rows[mode][static_cast<int>(kind)];
}

struct Rows {
    std::vector<uint8_t> src, dst, srcAlpha, dstAlpha;
    explicit Rows(int n) : src(3 * n), dst(3 * n), srcAlpha(n), dstAlpha(n) {}
    RowSpan Span(int32_t opacity, int32_t brightness = 256, int32_t saturation = 256) {
        return {dst.data(), dstAlpha.data(), src.data(), srcAlpha.data(), opacity, brightness, saturation};
    }
};

Rows RandomRows(int n, uint32_t seed) {
    Rows r(n);
    auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
    for (int i = 0; i < n; ++i) {
        // Runs of transparent and opaque pixels, and destinations a group
        // holds wholly, not at all or in part.
        r.srcAlpha[i] = (i / 16) % 4 == 0 ? 0 : (i / 16) % 4 == 1 ? 255 : next();
        r.dstAlpha[i] = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : next();
        for (int c = 0; c < 3; ++c) {
            r.src[3 * i + c] = next();
            r.dst[3 * i + c] = next();
        }
    }
    return r;
}

// The reference rows, pixel by pixel, against the model; the weights cover
// the copy cases (255 in plain parents, 256 in adjusting ones).
TEST(BlendModes, ReferenceRowsFollowTheModel) {
    constexpr int kRow = 97;
    for (int mode = 0; mode < qor::kBlendModes; ++mode) {
        for (RowBlendKind kind : {RowBlendKind::kPlain, RowBlendKind::kAdjust, RowBlendKind::kAccumulate}) {
            for (int32_t opacity : {256, 200, 1, 512}) {
                Rows rows = RandomRows(kRow, 7 + mode);
                const Rows before = rows;
                Row(qor::ScalarBlendRows(), mode, kind)(rows.Span(opacity), kRow);
                for (int i = 0; i < kRow; ++i) {
                    const int k = qor::MulShift8(before.srcAlpha[i], opacity);
                    const Pixel dst{{before.dst[3 * i], before.dst[3 * i + 1], before.dst[3 * i + 2]},
                                    before.dstAlpha[i]};
                    // Skipped runs leave pixels alone, like a weight of 0.
                    const Pixel want = ModelPixel(mode, kind, &before.src[3 * i], k, dst);
                    const std::string where = std::string(kModeNames[mode]) + " " +
                                              kKindNames[static_cast<int>(kind)] + " opacity " +
                                              std::to_string(opacity) + " pixel " + std::to_string(i);
                    for (int c = 0; c < 3; ++c) ASSERT_EQ(rows.dst[3 * i + c], want.c[c]) << where;
                    if (kind == RowBlendKind::kAccumulate) {
                        ASSERT_EQ(rows.dstAlpha[i], want.alpha) << where;
                    }
                }
            }
        }
    }
}

// A plain source over every destination in a group: where the group is
// empty the source shows as it is, where it is whole the mode applies fully.
TEST(BlendModes, GroupCoverageDecidesHowFarTheModeActs) {
    struct Case {
        uint8_t groupAlpha;
        uint8_t want;  // multiply of 100 onto 200, opaque source
    };
    // multiply(100, 200) = 78; a group holding 128 of 255 gets about half of it.
    for (const Case& c : {Case{0, 100}, Case{255, 78}, Case{128, 88}}) {
        Rows rows(1);
        std::fill(rows.src.begin(), rows.src.end(), 100);
        std::fill(rows.dst.begin(), rows.dst.end(), 200);
        rows.srcAlpha[0] = 255;
        rows.dstAlpha[0] = c.groupAlpha;
        Row(qor::ScalarBlendRows(), static_cast<int>(BlendMode::kMultiply), RowBlendKind::kAccumulate)(
            rows.Span(256), 1);
        EXPECT_EQ(rows.dst[0], c.want) << "group alpha " << int{c.groupAlpha};
    }
}

// ---- The vector rows against the reference rows ---------------------------

std::vector<std::pair<const char*, const qor::BlendRowTable*>> VectorTables() {
    std::vector<std::pair<const char*, const qor::BlendRowTable*>> tables;
    if (qor::Sse2BlendRows()) tables.push_back({"sse2", qor::Sse2BlendRows()});
    if (qor::Avx2BlendRows()) tables.push_back({"avx2", qor::Avx2BlendRows()});
    if (qor::Avx512BlendRows()) tables.push_back({"avx512", qor::Avx512BlendRows()});
    return tables;
}

// Every mode, kind, row length around the vector widths and a spread of
// opacities (inside and beyond the lanes), writing exactly the row.
TEST(BlendModes, VectorRowsGiveTheReferenceBytes) {
    if (VectorTables().empty()) GTEST_SKIP() << "this build has no vector rows";
    constexpr int kGuard = 8;
    const int lengths[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 71, 128, 200};
    const int32_t opacities[] = {0, 1, 127, 128, 200, 255, 256, 257, 300, 1000, 65535, 65536, -3, INT32_MAX};
    const std::pair<int32_t, int32_t> adjusts[] = {
        {256, 256}, {128, 128}, {300, -40}, {65535, -32768}, {-5, 1 << 20}};
    int round = 0;  // walks through the adjustments
    for (int mode = 1; mode < qor::kBlendModes; ++mode) {
        for (RowBlendKind kind : {RowBlendKind::kPlain, RowBlendKind::kAdjust, RowBlendKind::kAccumulate}) {
            for (int length : lengths) {
                for (int32_t opacity : opacities) {
                    const auto [brightness, saturation] = adjusts[round++ % std::size(adjusts)];
                    const int n = kGuard + length + kGuard;
                    const Rows input = RandomRows(n, static_cast<uint32_t>(mode * 1000 + length));
                    auto span = [&](Rows& r) {
                        RowSpan s = r.Span(opacity, brightness, saturation);
                        s.dst += 3 * kGuard;
                        s.dstAlpha += kGuard;
                        s.src += 3 * kGuard;
                        s.srcAlpha += kGuard;
                        return s;
                    };
                    Rows want = input;
                    Row(qor::ScalarBlendRows(), mode, kind)(span(want), length);
                    for (const auto& [name, table] : VectorTables()) {
                        Rows got = input;
                        Row(*table, mode, kind)(span(got), length);
                        const std::string where = std::string(name) + " " + kModeNames[mode] + " " +
                                                  kKindNames[static_cast<int>(kind)] + " length " +
                                                  std::to_string(length) + " opacity " +
                                                  std::to_string(opacity);
                        ASSERT_EQ(got.dst, want.dst) << where;
                        ASSERT_EQ(got.dstAlpha, want.dstAlpha) << where;
                    }
                }
            }
        }
    }
}

// Source and destination in one row of one plane, as when a child shows its
// own parent's picture: every vector row gives the reference's result, each
// pixel read after the pixels before it were written.
TEST(BlendModes, OverlappingSpansGiveTheReferenceBytes) {
    if (VectorTables().empty()) GTEST_SKIP() << "this build has no vector rows";
    constexpr int kCount = 45, kMargin = 40;
    const Rows plane = RandomRows(kCount + 2 * kMargin, 99);
    for (int shift : {-33, -8, -1, 0, 1, 8, 33}) {
        auto span = [shift](Rows& r) {
            return RowSpan{r.dst.data() + 3 * kMargin,
                           r.dstAlpha.data() + kMargin,
                           r.dst.data() + 3 * (kMargin + shift),
                           r.dstAlpha.data() + kMargin + shift,
                           256,
                           200,
                           300};
        };
        for (int mode = 1; mode < qor::kBlendModes; ++mode) {
            for (RowBlendKind kind :
                 {RowBlendKind::kPlain, RowBlendKind::kAdjust, RowBlendKind::kAccumulate}) {
                Rows want = plane;
                Row(qor::ScalarBlendRows(), mode, kind)(span(want), kCount);
                for (const auto& [name, table] : VectorTables()) {
                    Rows got = plane;
                    Row(*table, mode, kind)(span(got), kCount);
                    const std::string where = std::string(name) + " " + kModeNames[mode] + " " +
                                              kKindNames[static_cast<int>(kind)] + " shift " +
                                              std::to_string(shift);
                    ASSERT_EQ(got.dst, want.dst) << where;
                    ASSERT_EQ(got.dstAlpha, want.dstAlpha) << where;
                }
            }
        }
    }
}

// ---- The routine composition uses ----------------------------------------

// The widest set that may run here (QOR_CPU caps it): its own row for each
// mode, or the reference where it has none. Run once as it is and once per
// cap by ctest.
TEST(BlendModes, ChosenRowFollowsTheInstructionSetCap) {
    const InstructionSet chosen = qor::ChosenInstructionSet();
    // A processor with AVX-512 but without the byte permutations has the AVX2 rows.
    const qor::BlendRowTable* vector = chosen == InstructionSet::Avx512 && qor::Avx512BlendRows()
                                           ? qor::Avx512BlendRows()
                                       : chosen >= InstructionSet::Avx2 ? qor::Avx2BlendRows()
                                       : chosen == InstructionSet::Sse2 ? qor::Sse2BlendRows()
                                                                        : nullptr;
    for (int mode = 0; mode < qor::kBlendModes; ++mode) {
        for (RowBlendKind kind : {RowBlendKind::kPlain, RowBlendKind::kAdjust, RowBlendKind::kAccumulate}) {
            const RowBlender picked = qor::BlendRowBlender(BlendMode(mode), kind);
            RowBlender want = mode != 0 && vector ? Row(*vector, mode, kind) : nullptr;
            if (mode == 0) {
                const qor::RowBlenderSet& normal = qor::RowBlenders();
                want = kind == RowBlendKind::kPlain    ? normal.plain
                       : kind == RowBlendKind::kAdjust ? normal.adjust
                                                       : normal.accumulate;
            }
            if (!want) want = Row(qor::ScalarBlendRows(), mode, kind);
            EXPECT_EQ(picked, want) << kModeNames[mode] << " " << kKindNames[static_cast<int>(kind)];
        }
    }
    // A set above the cap is never handed out.
    if (!qor::InstructionSetAllowed(InstructionSet::Avx2) && qor::Avx2BlendRows()) {
        EXPECT_NE(qor::BlendRowFor(BlendMode::kAdd, RowBlendKind::kPlain, InstructionSet::Avx2),
                  Row(*qor::Avx2BlendRows(), 1, RowBlendKind::kPlain));
    }
}

}  // namespace
