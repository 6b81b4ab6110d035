#pragma once
// What the transition effects keep between attach and detach, and how they
// see the planes they work on.
//
// Each family keeps its records in one engine-wide list, one record per Film
// that has an effect of the family installed, so several Films may run the
// same family at once. The effects run inside drains only, one at a time, so
// the lists need no lock.
//
// Every plane is reached through its own geometry, checked when it is read:
// a child or a picture that changed size after attach is drawn only where all
// the planes involved overlap, and nothing outside any plane is touched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>

#include "qor/qor.h"

struct Film;

namespace qor {

// The rows of a colour plane (3 bytes per pixel) that may be read and
// written. Empty (null bits, zero size) when the plane has no usable memory.
struct ColourRows {
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    size_t stride = 0;

    uint8_t* Row(int32_t y) const { return bits + static_cast<size_t>(y) * stride; }
};

ColourRows ColourRowsOf(const PixelBuffer& plane);

// A heap copy of a colour plane with the geometry it had when it was taken.
struct PlaneCopy {
    std::unique_ptr<uint8_t[]> bits;
    ColourRows rows;
};

// Copies the plane into height x stride bytes of its own; false when the
// memory cannot be had. A plane without memory gives an empty copy, which is not a failure.
bool CopyPlane(PlaneCopy& copy, const PixelBuffer& plane);

// Copies the part that both planes hold, row by row.
void CopyRows(const ColourRows& dst, const ColourRows& src);

// The largest width and height that all the given planes hold.
inline int32_t CommonWidth(std::initializer_list<ColourRows> planes) {
    int32_t w = INT32_MAX;
    for (const ColourRows& p : planes) w = std::min(w, p.width);
    return w;
}
inline int32_t CommonHeight(std::initializer_list<ColourRows> planes) {
    int32_t h = INT32_MAX;
    for (const ColourRows& p : planes) h = std::min(h, p.height);
    return h;
}

// Progress of the cross-fades and the level fade: outside 0..256 their 16-bit
// lanes would overflow and the three cross-fades would stop agreeing.
inline int32_t ClampProgress(int32_t p) { return std::clamp(p, 0, 256); }

// Blur (REDRAWFUNC_BLUR, REDRAWFUNC_BLUR_STEP): the picture at attach, the
// snapshot after `blurredIterations` iterations (so that a rising progress
// costs only its new iterations), and the scratch of a sweep in `bands`
// bands (blur_sweep.h).
struct BlurState {
    PlaneCopy snapshot;
    PlaneCopy blurred;
    int32_t blurredIterations = 0;
    std::unique_ptr<uint16_t[]> work;
    std::unique_ptr<uint8_t[]> copied;
    int32_t bands = 0;
};

// Cross-fade (the three REDRAWFUNC_CROSSFADE ids): the picture at attach.
struct CrossfadeState {
    PlaneCopy snapshot;
};

// Mask wipe: the picture at attach and one map byte per pixel of it (rows of
// snapshot width bytes): 0 where the old and new pictures agreed, else the
// child's mask byte with bit 0 set.
struct MaskWipeState {
    PlaneCopy snapshot;
    std::unique_ptr<uint8_t[]> map;
};

// One family's records, keyed by Film.
template <typename State>
struct EffectStates {
    struct Entry {
        const Film* film;
        State state;
        Entry* next;
    };
    Entry* head = nullptr;

    EffectStates() = default;
    EffectStates(const EffectStates&) = delete;
    EffectStates& operator=(const EffectStates&) = delete;
    ~EffectStates() {
        while (head != nullptr) Remove(head->film);
    }

    State* Find(const Film* film) const {
        for (Entry* e = head; e != nullptr; e = e->next) {
            if (e->film == film) return &e->state;
        }
        return nullptr;
    }

    // A fresh record for the Film, replacing any it had; null when the
    // memory cannot be had.
    State* Add(const Film* film) {
        Remove(film);
        Entry* e = new (std::nothrow) Entry{film, State{}, head};
        if (e == nullptr) return nullptr;
        head = e;
        return &e->state;
    }

    void Remove(const Film* film) {
        for (Entry** link = &head; *link != nullptr; link = &(*link)->next) {
            if ((*link)->film == film) {
                Entry* gone = *link;
                *link = gone->next;
                delete gone;
                return;
            }
        }
    }
};

}  // namespace qor
