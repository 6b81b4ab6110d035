#include "render/blur_sweep.h"

#include <algorithm>

namespace qor {
namespace {

// One sweep's planes, cut to the part that both the picture and the snapshot
// hold.
struct Sweep {
    ColourRows picture;
    ColourRows snapshot;
    uint16_t* work;  // rows 0 to 2 in turn, then the first and the last row
    BlurPasses passes;
    int32_t width;
    int32_t height;

    size_t RowValues() const { return static_cast<size_t>(snapshot.width) * 3; }
    size_t InteriorValues() const { return static_cast<size_t>(width - 2) * 3; }

    uint16_t* WorkRow(int32_t y) const {
        const size_t slot = y == 0 ? 3 : y == height - 1 ? 4 : static_cast<size_t>(y % 3);
        return work + slot * RowValues();
    }

    // The snapshot's pixels of row y that no pass writes: all of them for
    // the first and last row, the two border pixels for the others.
    void TakeSnapshotBorder(int32_t y) const {
        uint16_t* row = WorkRow(y);
        const uint8_t* border = snapshot.Row(y);
        const size_t values = static_cast<size_t>(width) * 3;
        if (y == 0 || y == height - 1) {
            std::copy_n(border, values, row);
        } else {
            std::copy_n(border, 3, row);
            std::copy_n(border + values - 3, 3, row + values - 3);
        }
    }

    void MakeWorkRow(int32_t y) const {
        TakeSnapshotBorder(y);
        passes.intoWork(WorkRow(y) + 3, picture.Row(y - 1) + 3, picture.Row(y) + 3, picture.Row(y + 1) + 3,
                        InteriorValues());
    }

    void MakePictureRow(int32_t y) const {
        passes.fromWork(picture.Row(y) + 3, WorkRow(y - 1) + 3, WorkRow(y) + 3, WorkRow(y + 1) + 3,
                        InteriorValues());
    }
};

}  // namespace

void BlurSweep(const ColourRows& picture, const ColourRows& snapshot, uint16_t* work,
               const BlurPasses& passes) {
    const Sweep s{
        picture, snapshot, work, passes, CommonWidth({picture, snapshot}), CommonHeight({picture, snapshot})};
    if (s.width < 3 || s.height < 3) return;
    s.TakeSnapshotBorder(0);
    s.TakeSnapshotBorder(s.height - 1);
    for (int32_t y = 1; y < s.height - 1; ++y) {
        s.MakeWorkRow(y);
        if (y >= 2) s.MakePictureRow(y - 1);
    }
    s.MakePictureRow(s.height - 2);
}

}  // namespace qor
