// The reference rows of the blend modes, and the table that picks a row for
// a mode, a kind of parent and an instruction set. The rows follow the normal
// reference blenders step for step, with B(s, d) in place of s.
#include "render/blend_modes.h"

#include <optional>
#include <utility>

namespace qor {

namespace {

inline int32_t Weight(uint8_t alpha, int32_t opacity) { return MulShift8(alpha, opacity); }

// d + ((s - d) * k >> 8), low 8 bits.
inline uint8_t Mix(int32_t d, int32_t s, int32_t k) {
    return static_cast<uint8_t>(static_cast<uint32_t>(d) + static_cast<uint32_t>(MulShift8(s - d, k)));
}

// Every pixel of the row whose weight k is not 0, as put(pixel, k); runs
// of weight 0 are passed over as the normal blenders pass them.
template <typename Put>
inline void WeightedPixels(const RowSpan& row, int32_t count, Put put) {
    for (int32_t i = 0; i < count;) {
        const int32_t k = Weight(row.srcAlpha[i], row.opacity);
        if (k == 0) {
            i += SkipRun(row.srcAlpha + i, count - i);
            continue;
        }
        put(i, k);
        ++i;
    }
}

// Each channel of the destination pixel mixed toward B(s, d) by k; k = copy
// puts B(s, d) down exactly.
template <BlendMode mode>
inline void PutDown(uint8_t* dst, const uint8_t* src, int32_t k, int32_t copy) {
    for (int c = 0; c < 3; ++c) {
        const uint8_t b = BlendChannel(mode, src[c], dst[c]);
        dst[c] = k == copy ? b : Mix(dst[c], b, k);
    }
}

template <BlendMode mode>
void PlainModeRow(const RowSpan& row, int32_t count) {
    WeightedPixels(row, count,
                   [&](int32_t i, int32_t k) { PutDown<mode>(row.dst + 3 * i, row.src + 3 * i, k, 255); });
}

template <BlendMode mode>
void AdjustModeRow(const RowSpan& row, int32_t count) {
    WeightedPixels(row, count, [&](int32_t i, int32_t k) {
        const Bgr c = ColourAdjust(row.src + 3 * i, row.brightness, row.saturation);
        const uint8_t adjusted[3] = {c.b, c.g, c.r};
        PutDown<mode>(row.dst + 3 * i, adjusted, k, 256);
    });
}

template <BlendMode mode>
void AccumulateModeRow(const RowSpan& row, int32_t count) {
    WeightedPixels(row, count, [&](int32_t i, int32_t k) {
        uint8_t* d = row.dst + 3 * i;
        const uint8_t* s = row.src + 3 * i;
        uint8_t& f = row.dstAlpha[i];
        if (f == 0) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            f = static_cast<uint8_t>(k);
            return;
        }
        const int32_t held = f + (f >> 7);  // 1..256: how much the group holds here
        for (int c = 0; c < 3; ++c) d[c] = Mix(d[c], Mix(s[c], BlendChannel(mode, s[c], d[c]), held), k);
        f = Mix(f, 255, k);
    });
}

template <int... m>
constexpr BlendRowTable ScalarTable(std::integer_sequence<int, m...>) {
    return {{{PlainModeRow<BlendMode(m)>, AdjustModeRow<BlendMode(m)>, AccumulateModeRow<BlendMode(m)>}...}};
}

// The rows of one set: its mode rows, with its normal blenders for kNormal.
BlendRowTable WithNormal(BlendRowTable table, const RowBlenderSet& normal) {
    table.rows[0][static_cast<int>(RowBlendKind::kPlain)] = normal.plain;
    table.rows[0][static_cast<int>(RowBlendKind::kAdjust)] = normal.adjust;
    table.rows[0][static_cast<int>(RowBlendKind::kAccumulate)] = normal.accumulate;
    return table;
}

// A vector set's rows, where the set exists here.
std::optional<BlendRowTable> VectorTable(const BlendRowTable* modes, const RowBlenderSet* normal) {
    if (!modes || !normal) return std::nullopt;
    return WithNormal(*modes, *normal);
}

const BlendRowTable* TableOf(InstructionSet set) {
    static const std::optional<BlendRowTable> sse2 = VectorTable(Sse2BlendRows(), Sse2RowBlenders());
    static const std::optional<BlendRowTable> avx2 = VectorTable(Avx2BlendRows(), Avx2RowBlenders());
    static const std::optional<BlendRowTable> avx512 = VectorTable(Avx512BlendRows(), Avx512RowBlenders());
    switch (set) {
        case InstructionSet::Scalar:
            return &ScalarBlendRows();
        case InstructionSet::Sse2:
            return sse2 ? &*sse2 : nullptr;
        case InstructionSet::Avx2:
            return avx2 ? &*avx2 : nullptr;
        case InstructionSet::Avx512:
            return avx512 ? &*avx512 : nullptr;
    }
    return nullptr;
}

InstructionSet Narrower(InstructionSet set) {
    switch (set) {
        case InstructionSet::Avx512:
            return InstructionSet::Avx2;
        case InstructionSet::Avx2:
            return InstructionSet::Sse2;
        case InstructionSet::Sse2:
        case InstructionSet::Scalar:
            break;
    }
    return InstructionSet::Scalar;
}

}  // namespace

const BlendRowTable& ScalarBlendRows() {
    static const BlendRowTable table =
        WithNormal(ScalarTable(std::make_integer_sequence<int, kBlendModes>()), ScalarRowBlenders());
    return table;
}

RowBlender BlendRowFor(BlendMode mode, RowBlendKind kind, InstructionSet set) {
    for (;; set = Narrower(set)) {
        const BlendRowTable* table = InstructionSetAllowed(set) ? TableOf(set) : nullptr;
        const RowBlender row = table ? table->rows[static_cast<int>(mode)][static_cast<int>(kind)] : nullptr;
        if (row || set == InstructionSet::Scalar) return row;
    }
}

RowBlender BlendRowBlender(BlendMode mode, RowBlendKind kind) {
    static const BlendRowTable chosen = [] {
        BlendRowTable table{};
        for (int m = 0; m < kBlendModes; ++m)
            for (int k = 0; k < kRowBlendKinds; ++k)
                table.rows[m][k] = BlendRowFor(BlendMode(m), RowBlendKind(k), ChosenInstructionSet());
        return table;
    }();
    return chosen.rows[static_cast<int>(mode)][static_cast<int>(kind)];
}

}  // namespace qor
