// The reference row blenders. They run the formulas pixel by pixel as
// written; the vector set (row_blend_sse2.cpp) must give the same bytes.
#include "render/row_blend.h"

#include <cstring>

namespace qor {

namespace {

// Opacity 256 keeps alpha as it is (255 * 256 >> 8 = 255), while opacity 255 already lowers 255 to
// 254.
inline int32_t Weight(uint8_t alpha, int32_t opacity) { return MulShift8(alpha, opacity); }

// d + ((s - d) * k >> 8), low 8 bits.
inline uint8_t Mix(uint8_t d, int32_t s, int32_t k) {
    // The shift rounds down, so the result leans low: d 0, s 200, k 255 gives 51000 >> 8 = 199,
    // not 200, while falling from 200 to 0 gives exactly 0.
    return static_cast<uint8_t>(static_cast<uint32_t>(d) + static_cast<uint32_t>(MulShift8(s - d, k)));
}

inline void Copy3(uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

inline void Mix3(uint8_t* d, const uint8_t* s, int32_t k) {
    d[0] = Mix(d[0], s[0], k);
    d[1] = Mix(d[1], s[1], k);
    d[2] = Mix(d[2], s[2], k);
}

}  // namespace

int32_t SkipRun(const uint8_t* alpha, int32_t remaining) {
    // Starts at 1 because the caller has already found the first weight to be 0; this also
    // guarantees progress when one pixel remains.
    int32_t i = 1;
    while (i < remaining - 1 && alpha[i] == 0) ++i;
    return i;
}

void ColourAdjustRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t brightness,
                     int32_t saturation) {
    // memcpy needs separate rows, so overlapping ones take the loop even when no adjustment is
    // due.
    if (brightness == 256 && saturation == 256 && !ColourRowsOverlap(dst, src, count)) {
        if (count > 0) std::memcpy(dst, src, static_cast<size_t>(count) * 3);
        return;
    }
    for (int32_t i = 0; i < count; ++i, dst += 3, src += 3) {
        Bgr c = ColourAdjust(src, brightness, saturation);
        dst[0] = c.b;
        dst[1] = c.g;
        dst[2] = c.r;
    }
}

void PlainRowBlend(const RowSpan& row, int32_t count) {
    for (int32_t i = 0; i < count;) {
        int32_t k = Weight(row.srcAlpha[i], row.opacity);
        // A small alpha can also weigh 0, such as 1 at opacity 128. SkipRun passes over only zero
        // alpha bytes after it, so the next nonzero one is weighed again.
        if (k == 0) {
            i += SkipRun(row.srcAlpha + i, count - i);
            continue;
        }
        // Mixing at 255 would leave rising bytes one short of the source.
        if (k == 255) {
            Copy3(row.dst + 3 * i, row.src + 3 * i);
        } else {
            Mix3(row.dst + 3 * i, row.src + 3 * i, k);
        }
        ++i;
    }
}

void AdjustRowBlend(const RowSpan& row, int32_t count) {
    for (int32_t i = 0; i < count;) {
        int32_t k = Weight(row.srcAlpha[i], row.opacity);
        if (k == 0) {
            i += SkipRun(row.srcAlpha + i, count - i);
            continue;
        }
        Bgr c = ColourAdjust(row.src + 3 * i, row.brightness, row.saturation);
        const uint8_t adjusted[3] = {c.b, c.g, c.r};
        // Reached only with opacity above 256, for instance alpha 255 at 258; at 255 the adjusted
        // pixel is still mixed.
        if (k == 256) {
            Copy3(row.dst + 3 * i, adjusted);
        } else {
            Mix3(row.dst + 3 * i, adjusted, k);
        }
        ++i;
    }
}

void AccumulateRowBlend(const RowSpan& row, int32_t count) {
    for (int32_t i = 0; i < count;) {
        int32_t k = Weight(row.srcAlpha[i], row.opacity);
        if (k == 0) {
            i += SkipRun(row.srcAlpha + i, count - i);
            continue;
        }
        uint8_t& f = row.dstAlpha[i];
        // The old alpha decides how colour is treated, so it is tested before being updated. With
        // f 128 and k 128 the new alpha is 128 + (127 * 128 >> 8) = 191.
        if (f != 0) {
            Mix3(row.dst + 3 * i, row.src + 3 * i, k);
            f = Mix(f, 255, k);
        } else {
            Copy3(row.dst + 3 * i, row.src + 3 * i);
            f = static_cast<uint8_t>(k);
        }
        ++i;
    }
}

const RowBlenderSet& ScalarRowBlenders() {
    static const RowBlenderSet set{PlainRowBlend, AdjustRowBlend, AccumulateRowBlend, ColourAdjustRow,
                                   "scalar"};
    return set;
}

const RowBlenderSet& RowBlenders() {
    // Chosen on the first call and kept for the life of the process.
    static const RowBlenderSet& chosen = VectorRowBlenders() ? *VectorRowBlenders() : ScalarRowBlenders();
    return chosen;
}

}  // namespace qor
