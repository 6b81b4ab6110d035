#pragma once
// What the engine fuzzers share: one engine started once per process on the
// manual clock (a start costs over 100 ms), put back to an empty state after
// every input, a reader that turns the input into values, and a check of the
// engine's tables that every input must leave intact.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "action/action.h"
#include "engine/engine_state.h"
#include "film/film.h"
#include "platform/gdi_registry.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qorfuzz {

constexpr int32_t kMaxFilms = 16;
constexpr int32_t kMaxDisplays = 2;
constexpr int32_t kMaxActions = 8;

inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Reads the input front to back; past its end every value is 0.
struct Bytes {
    const uint8_t* p;
    size_t n;

    bool Empty() const { return n == 0; }
    uint8_t U8() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    int32_t I32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    template <typename T, size_t N>
    T Pick(const T (&table)[N]) {
        return table[U8() % N];
    }
    // Mostly small values; now and then one at an edge of the 32-bit range.
    // Sizes stay either small or beyond the plane limit, so inputs run fast.
    int32_t Value() {
        static constexpr int32_t kEdges[] = {INT_MIN, -65536, -1, 65536, 400000000, INT_MAX};
        const uint8_t b = U8();
        if (b < 200) return static_cast<int32_t>(b % 48) - 4;
        if (b < 230) return Pick(kEdges);
        return I32();
    }
    // An id that usually names a slot and sometimes lies just outside the table.
    int32_t Id(int32_t slots) {
        const uint8_t b = U8();
        if (b < 240) return static_cast<int32_t>(b % (slots + 3)) - 2;
        return I32();
    }
};

inline void StartEngineOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    Check(QorUseManualClock(1) == 0);
    const int32_t films = kMaxFilms, displays = kMaxDisplays, actions = kMaxActions, message = 0x8001;
    const intptr_t window = QorCreateWindow();
    SetQORSetting(QORSETTING_MAX_FILMS, &films);
    SetQORSetting(QORSETTING_MAX_DISPLAYS, &displays);
    SetQORSetting(QORSETTING_MAX_ACTIONS, &actions);
    SetQORSetting(QORSETTING_NOTIFY_WINDOW, &window);
    SetQORSetting(QORSETTING_NOTIFY_MESSAGE, &message);
    Check(InitializeQOR() == 0);
}

// Every live Film sits in its slot, is linked into its parent's list once and
// nowhere else, the lists are counted right and free of cycles, every plane
// link names a live Film's plane, the display rows name live displays, and
// every Action in use names its own slot with a script it owns.
inline void CheckEngine() {
    qor::EngineState& e = qor::Engine();
    Check(e.running.load());
    int32_t live = 0, displays = 0;
    auto liveFilm = [&](const Film* f) {
        for (int32_t i = 0; i < e.maxFilms; ++i)
            if (e.filmTable[i] == f && f->inUse) return true;
        return false;
    };
    for (int32_t i = 0; i < e.maxFilms; ++i) {
        const Film* f = e.filmTable[i];
        if (!f || !f->inUse) continue;
        ++live;
        Check(f->id == i);
        if (f->displaySlot >= 0) {
            ++displays;
            Check(f->displaySlot < e.maxDisplays && e.displayFilm[f->displaySlot] == f);
        }
        int32_t children = 0;
        for (const Film* c = f->firstChild; c; c = c->nextSibling) {
            Check(++children <= e.maxFilms && c->parent == f && liveFilm(c));
        }
        Check(children == f->childCount);
        int32_t depth = 0;
        for (const Film* a = f->parent; a; a = a->parent) Check(++depth < e.maxFilms && liveFilm(a));
        if (f->parent) {
            int32_t seen = 0;
            for (const Film* c = f->parent->firstChild; c; c = c->nextSibling) seen += c == f;
            Check(seen == 1);
        }
        bool pixels = false, alpha = false, mask = false;
        for (int32_t j = 0; j < e.maxFilms; ++j) {
            Film* o = e.filmTable[j];
            if (!o || !o->inUse) continue;
            pixels |= f->image.sourcePixels == &o->image.pixels;
            alpha |= f->image.sourceAlpha == &o->image.alpha;
            mask |= f->image.sourceMask == &o->image.mask;
        }
        Check(pixels && alpha && mask);
    }
    Check(live == e.filmCount);
    for (int32_t row = 0; row < e.maxDisplays; ++row) {
        if (e.displayFilm[row]) Check(liveFilm(e.displayFilm[row]) && e.displayFilm[row]->displaySlot == row);
    }
    Check(displays == e.displayCount);
    for (int32_t i = 0; i < e.maxActions; ++i) {
        const qor::Action& a = e.actionTable[i];
        if (!a.inUse) continue;
        Check(a.actionId == i && a.wordCount >= 0 && a.wordCount <= a.wordCapacity);
    }
}

// Back to the state after start: mode 0, no Films, no Actions; checked first.
inline void ResetEngine() {
    SetQORProp(QORPROP_AUTO_REDRAW, nullptr);
    ExeQueue();
    CheckEngine();
    RemoveFilmChildren(-1);
    for (int32_t i = 0; i < kMaxActions; ++i) RemoveAction(i);
    const int32_t none = -1;
    SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &none);
    CheckEngine();
    Check(qor::Engine().filmCount == 0);
    // With no Films left, every device context, bitmap and font that the
    // input made has been given back: the graphics handles do not pile up.
    qor::platform::GdiRegistry& registry = qor::platform::Registry();
    size_t objects;
    {
        std::lock_guard lock(registry.mutex);
        objects = registry.objects.size();
    }
    static size_t firstObjects = objects;
    Check(objects <= firstObjects);
}

}  // namespace qorfuzz
