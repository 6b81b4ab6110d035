#include "render/blur_sweep.h"

#include <algorithm>

namespace qor {
namespace {

// One sweep's planes, cut to the part that both the picture and the snapshot
// hold.
struct Sweep {
    ColourRows picture;
    ColourRows snapshot;
    uint8_t* between;
    BlurRowKernel pass;
    int32_t width;
    int32_t height;

    uint8_t* BetweenRow(int32_t y) const { return between + static_cast<size_t>(y % 3) * snapshot.width * 3; }

    const uint8_t* WorkRow(int32_t y) const {
        return y == 0 || y == height - 1 ? snapshot.Row(y) : BetweenRow(y);
    }

    // The interior of one row.
    void Pass(uint8_t* dst, const uint8_t* up, const uint8_t* centre, const uint8_t* down) const {
        pass(dst + 3, up + 3, centre + 3, down + 3, static_cast<size_t>(width - 2) * 3);
    }

    void MakeWorkRow(int32_t y) const {
        uint8_t* row = BetweenRow(y);
        const uint8_t* border = snapshot.Row(y);
        const size_t last = static_cast<size_t>(width - 1) * 3;
        std::copy_n(border, 3, row);
        std::copy_n(border + last, 3, row + last);
        Pass(row, picture.Row(y - 1), picture.Row(y), picture.Row(y + 1));
    }
};

}  // namespace

void BlurSweep(const ColourRows& picture, const ColourRows& snapshot, uint8_t* between, BlurRowKernel pass) {
    const Sweep s{picture,
                  snapshot,
                  between,
                  pass,
                  CommonWidth({picture, snapshot}),
                  CommonHeight({picture, snapshot})};
    if (s.width < 3 || s.height < 3) return;
    for (int32_t y = 1; y < s.height - 1; ++y) {
        s.MakeWorkRow(y);
        if (y >= 2) s.Pass(picture.Row(y - 1), s.WorkRow(y - 2), s.WorkRow(y - 1), s.WorkRow(y));
    }
    s.Pass(picture.Row(s.height - 2), s.WorkRow(s.height - 3), s.WorkRow(s.height - 2),
           s.WorkRow(s.height - 1));
}

}  // namespace qor
