/*
 * Turns a frame of 24-bit pixels into palette indices in one of two ways. The exact pass gives
 * each new colour the next free index and stops at the 257th. The frame is then read again from
 * the start: its pixels are counted in 32x32x32 coarse bins, the box around the occupied bins is
 * cut until there are 256 boxes or none can be cut, and each box's mean becomes a palette entry.
 * Both passes write into the caller's index and palette buffers, so whatever a stopped exact pass
 * left there has to be overwritten.
 */
#include "gif_palette.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace qorplay {

namespace {

constexpr int kColours = 256;

// The pixel's bytes lie blue, green, red; the result is 0x00RRGGBB, so bytes 40 20 10 (hex) give
// 0x102040.
uint32_t Rgb(const uint8_t* p) { return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }

// Frames of flat colours and sharp edges keep every colour: false when there
// are more than the palette holds.
bool ExactPalette(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint8_t* indices,
                  int32_t indexStride, uint32_t palette[kColours]) {
    std::unordered_map<uint32_t, uint8_t> index;
    index.reserve(2 * kColours);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = bits + static_cast<size_t>(y) * stride;
        uint8_t* out = indices + static_cast<size_t>(y) * indexStride;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            // The size is taken before the insertion, so the first colour gets 0. For a 257th
            // colour the cast wraps 256 to 0, but the check below returns before that index is
            // used.
            const auto [it, fresh] = index.try_emplace(Rgb(p), static_cast<uint8_t>(index.size()));
            if (fresh) {
                if (index.size() > kColours) return false;
                palette[it->second] = 0xFF000000 | it->first;
            }
            out[x] = it->second;
        }
    }
    return true;
}

// Colours binned at 5 bits a channel: red, green, blue.
constexpr int kBits = 5, kSide = 1 << kBits;

// Must number bins exactly as BinAt does. Red 255, green 128, blue 0 give 31, 16, 0, so bin 31 *
// 1024 + 16 * 32 + 0 = 32256.
int Bin(const uint8_t* p) { return (p[2] >> 3) << (2 * kBits) | (p[1] >> 3) << kBits | p[0] >> 3; }

// Pixels per bin and the sums of their full 8-bit channels, kept so that means lose nothing to the
// binning. The second member takes its size from the first, so their order matters.
struct Histogram {
    std::vector<uint32_t> count = std::vector<uint32_t>(kSide * kSide * kSide);
    std::vector<std::array<uint64_t, 3>> sum = std::vector<std::array<uint64_t, 3>>(count.size());
};

int BinAt(const std::array<int, 3>& c) { return c[0] << (2 * kBits) | c[1] << kBits | c[2]; }

// A box of bins, inclusive, shrunk to the bins that have pixels.
struct Box {
    std::array<int, 3> lo{}, hi{};
    uint64_t pixels = 0;

    template <typename F>
    void ForEachBin(F f) const {
        std::array<int, 3> c;
        for (c[0] = lo[0]; c[0] <= hi[0]; ++c[0])
            for (c[1] = lo[1]; c[1] <= hi[1]; ++c[1])
                for (c[2] = lo[2]; c[2] <= hi[2]; ++c[2]) f(c, BinAt(c));
    }
    // On a tie the earlier axis wins: red, then green, then blue.
    int LongestAxis() const {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
        return axis;
    }
    bool Splittable() const { return hi[LongestAxis()] > lo[LongestAxis()]; }
};

Box Shrunk(Box box, const Histogram& h) {
    Box out;
    // Start values outside the range 0 to 31, so that the first occupied bin sets both ends on
    // each axis.
    out.lo = {kSide, kSide, kSide};
    out.hi = {-1, -1, -1};
    box.ForEachBin([&](const std::array<int, 3>& c, int bin) {
        if (!h.count[bin]) return;
        out.pixels += h.count[bin];
        for (int a = 0; a < 3; ++a) {
            out.lo[a] = std::min(out.lo[a], c[a]);
            out.hi[a] = std::max(out.hi[a], c[a]);
        }
    });
    return out;
}

// Cuts the longest side where half the box's pixels lie on either side.
std::pair<Box, Box> Split(const Box& box, const Histogram& h) {
    const int axis = box.LongestAxis();
    std::vector<uint64_t> plane(kSide);
    box.ForEachBin([&](const std::array<int, 3>& c, int bin) { plane[c[axis]] += h.count[bin]; });
    // The box must be splittable and shrunk, so its first and last planes both hold pixels. The
    // cut stays below hi, which leaves neither half empty. With planes 4, 5, 6 holding 10, 30, 60
    // pixels, the cut moves from 4 to 5 (20 < 100) and stops there, giving 4 to 5 and 6 to 6.
    int cut = box.lo[axis];
    for (uint64_t below = plane[cut]; cut + 1 < box.hi[axis] && 2 * below < box.pixels;
         below += plane[++cut]) {
    }
    Box low = box, high = box;
    low.hi[axis] = cut;
    high.lo[axis] = cut + 1;
    return {Shrunk(low, h), Shrunk(high, h)};
}

// Reached only with more than 256 distinct colours, so there is at least one pixel and the first
// box is not empty.
void MedianCutPalette(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint8_t* indices,
                      int32_t indexStride, uint32_t palette[kColours]) {
    Histogram h;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = bits + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const int bin = Bin(p);
            ++h.count[bin];
            for (int c = 0; c < 3; ++c) h.sum[bin][c] += p[2 - c];
        }
    }
    Box all;
    all.hi = {kSide - 1, kSide - 1, kSide - 1};
    std::vector<Box> boxes{Shrunk(all, h)};
    while (boxes.size() < kColours) {
        // The most crowded box that still spans more than one bin.
        auto widest = boxes.end();
        for (auto it = boxes.begin(); it != boxes.end(); ++it)
            if (it->Splittable() && (widest == boxes.end() || it->pixels > widest->pixels)) widest = it;
        // The pixels can occupy fewer than 256 bins although their exact colours are more; the
        // remaining palette entries then stay black.
        if (widest == boxes.end()) break;
        auto [low, high] = Split(*widest, h);
        *widest = low;
        // Appending may move the vector's storage and invalidate the iterator, so the low half is
        // stored first.
        boxes.push_back(high);
    }
    std::vector<std::array<int, 3>> colours;
    for (const Box& box : boxes) {
        std::array<uint64_t, 3> sum{};
        box.ForEachBin([&](const std::array<int, 3>&, int bin) {
            for (int c = 0; c < 3; ++c) sum[c] += h.sum[bin][c];
        });
        std::array<int, 3> mean;
        // Rounded to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. Every box holds
        // pixels, so the divisor is not zero.
        for (int c = 0; c < 3; ++c) mean[c] = static_cast<int>((sum[c] + box.pixels / 2) / box.pixels);
        palette[colours.size()] = 0xFF000000 | uint32_t(mean[0]) << 16 | uint32_t(mean[1]) << 8 | mean[2];
        colours.push_back(mean);
    }
    // Every bin maps to the palette colour nearest to its pixels' mean.
    std::vector<uint8_t> nearest(h.count.size());
    for (size_t bin = 0; bin < h.count.size(); ++bin) {
        // No pixel falls into an empty bin, so its entry is not looked up; skipping it also avoids
        // dividing by zero.
        if (!h.count[bin]) continue;
        int best = 0;
        int64_t bestDistance = INT64_MAX;
        for (size_t i = 0; i < colours.size(); ++i) {
            int64_t d = 0;
            for (int c = 0; c < 3; ++c) {
                const int64_t e = static_cast<int64_t>(h.sum[bin][c] / h.count[bin]) - colours[i][c];
                d += e * e;
            }
            // Strictly less, so of equally near colours the first in the palette is kept.
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        nearest[bin] = static_cast<uint8_t>(best);
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = bits + static_cast<size_t>(y) * stride;
        uint8_t* out = indices + static_cast<size_t>(y) * indexStride;
        for (int32_t x = 0; x < width; ++x, p += 3) out[x] = nearest[Bin(p)];
    }
}

}  // namespace

void ReduceToPalette(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, uint8_t* indices,
                     int32_t indexStride, uint32_t palette[kColours]) {
    std::fill(palette, palette + kColours, 0xFF000000);
    if (!ExactPalette(bits, width, height, stride, indices, indexStride, palette)) {
        // The exact pass has filled all 256 entries by the time it gives up, and the median cut
        // may write fewer.
        std::fill(palette, palette + kColours, 0xFF000000);
        MedianCutPalette(bits, width, height, stride, indices, indexStride, palette);
    }
}

}  // namespace qorplay
