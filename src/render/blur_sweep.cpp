#include "render/blur_sweep.h"

#include <algorithm>
#include <cstdint>

namespace qor {
namespace {

// One iteration's planes, cut to the part that both the picture and the
// snapshot hold, and its bands.
struct Sweep {
    ColourRows picture;
    ColourRows snapshot;
    BlurPasses passes;
    int32_t width;
    int32_t height;
    int32_t bands;
    uint16_t* work;   // the first and the last work row, then four rows a band, on their lines
    uint8_t* copied;  // four picture rows a band: the two above it and the two below

    size_t RowValues() const { return static_cast<size_t>(snapshot.width) * 3; }
    size_t WorkPitch() const { return BlurWorkPitch(snapshot.width); }
    size_t InteriorValues() const { return static_cast<size_t>(width - 2) * 3; }
    // Band b makes picture rows First(b) to First(b + 1) - 1.
    int32_t First(int32_t band) const { return 1 + static_cast<int32_t>(int64_t{height - 2} * band / bands); }
    uint8_t* Copied(int32_t band, int32_t slot) const {
        return copied + (static_cast<size_t>(band) * 4 + slot) * RowValues();
    }
};

// One band's sweep.
struct BandSweep {
    const Sweep& s;
    int32_t band;
    int32_t first;
    int32_t end;

    // A picture row as it was before the iteration: the band's own rows are
    // overwritten only after their last read, the neighbours' were copied.
    const uint8_t* PictureRow(int32_t y) const {
        if (y >= 1 && y < first) return s.Copied(band, y - (first - 2));
        if (y >= end && y <= s.height - 2) return s.Copied(band, 2 + y - end);
        return s.picture.Row(y);
    }

    uint16_t* WorkRow(int32_t y) const {
        if (y == 0) return s.work;
        if (y == s.height - 1) return s.work + s.WorkPitch();
        return s.work + (2 + static_cast<size_t>(band) * 4 + static_cast<size_t>(y % 4)) * s.WorkPitch();
    }

    // Work rows y to last, one or two.
    void MakeWorkRows(int32_t y, int32_t last) const {
        const size_t end = static_cast<size_t>(s.width - 1) * 3;
        for (int32_t row = y; row <= last; ++row) {
            const uint8_t* border = s.snapshot.Row(row);
            std::copy_n(border, 3, WorkRow(row));
            std::copy_n(border + end, 3, WorkRow(row) + end);
        }
        uint16_t* below = last > y ? WorkRow(y + 1) + 3 : nullptr;
        s.passes.intoWork(WorkRow(y) + 3, below, PictureRow(y - 1) + 3, PictureRow(y) + 3,
                          PictureRow(y + 1) + 3, PictureRow(last + 1) + 3, s.InteriorValues());
    }

    // Picture rows y to last, one or two.
    void MakePictureRows(int32_t y, int32_t last) const {
        uint8_t* below = last > y ? s.picture.Row(y + 1) + 3 : nullptr;
        s.passes.fromWork(s.picture.Row(y) + 3, below, WorkRow(y - 1) + 3, WorkRow(y) + 3, WorkRow(y + 1) + 3,
                          WorkRow(last + 1) + 3, s.InteriorValues());
    }

    // Two picture rows at a time, each pair after the work rows it reads:
    // those two rows and one on either side. A work row is made no earlier
    // than the pair that first needs it, so that its slot (y % 4) is then
    // free: the rows it last held were read only by pairs before.
    void Run() const {
        int32_t work = std::max(first - 1, 1);  // the next work row to make
        for (int32_t y = first; y < end; y += 2) {
            const int32_t last = std::min(y + 1, end - 1);
            const int32_t needed = std::min(last + 1, s.height - 2);
            while (work <= needed) {
                const int32_t made = std::min(work + 1, needed);
                MakeWorkRows(work, made);
                work = made + 1;
            }
            MakePictureRows(y, last);
        }
    }
};

// The first work row in `work`, placed so that where the picture row's
// interior `pictureInterior` reaches a line, the work row's values at the
// same place start one too.
uint16_t* OnPictureLines(uint16_t* work, const uint8_t* pictureInterior) {
    constexpr size_t line = kBlurWorkLineValues * sizeof(uint16_t);
    const size_t wanted = reinterpret_cast<uintptr_t>(pictureInterior) * sizeof(uint16_t) % line;
    const size_t past = reinterpret_cast<uintptr_t>(work + 3) % line;
    return work + (line + wanted - past) % line / sizeof(uint16_t);
}

void SweepBand(void* context, int32_t band) {
    const Sweep& s = *static_cast<const Sweep*>(context);
    BandSweep{s, band, s.First(band), s.First(band + 1)}.Run();
}

}  // namespace

void BlurSweep(const ColourRows& picture, const ColourRows& snapshot, const BlurPasses& passes, int32_t bands,
               uint16_t* work, uint8_t* copied, BandRunner run) {
    const int32_t width = CommonWidth({picture, snapshot});
    const int32_t height = CommonHeight({picture, snapshot});
    if (width < 3 || height < 3) return;
    Sweep s{picture,
            snapshot,
            passes,
            width,
            height,
            std::clamp(bands, 1, height - 2),
            OnPictureLines(work, picture.Row(1) + 3),
            copied};
    const size_t values = static_cast<size_t>(width) * 3;
    std::copy_n(snapshot.Row(0), values, s.work);
    std::copy_n(snapshot.Row(height - 1), values, s.work + s.WorkPitch());
    // The interior rows next to each band that its neighbours make.
    for (int32_t band = 0; band < s.bands; ++band) {
        const int32_t first = s.First(band), end = s.First(band + 1);
        for (int32_t slot = 0; slot < 4; ++slot) {
            const int32_t y = slot < 2 ? first - 2 + slot : end + slot - 2;
            if (y >= 1 && y <= height - 2) std::copy_n(picture.Row(y), values, s.Copied(band, slot));
        }
    }
    run(s.bands, SweepBand, &s);
}

}  // namespace qor
