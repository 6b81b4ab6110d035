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
    uint16_t* work;   // the first and the last work row, then three rows a band, on their lines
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
        return s.work + (2 + static_cast<size_t>(band) * 3 + static_cast<size_t>(y % 3)) * s.WorkPitch();
    }

    void MakeWorkRow(int32_t y) const {
        uint16_t* row = WorkRow(y);
        const uint8_t* border = s.snapshot.Row(y);
        const size_t last = static_cast<size_t>(s.width - 1) * 3;
        std::copy_n(border, 3, row);
        std::copy_n(border + last, 3, row + last);
        s.passes.intoWork(row + 3, PictureRow(y - 1) + 3, PictureRow(y) + 3, PictureRow(y + 1) + 3,
                          s.InteriorValues());
    }

    void MakePictureRow(int32_t y) const {
        s.passes.fromWork(s.picture.Row(y) + 3, WorkRow(y - 1) + 3, WorkRow(y) + 3, WorkRow(y + 1) + 3,
                          s.InteriorValues());
    }

    void Run() const {
        for (int32_t y = first - 1; y <= end; ++y) {
            if (y >= 1 && y <= s.height - 2) MakeWorkRow(y);
            if (y - 1 >= first) MakePictureRow(y - 1);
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
    Sweep s{picture,       snapshot, passes, width, height, std::clamp(bands, 1, height - 2),
            OnPictureLines(work, picture.Row(1) + 3), copied};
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
