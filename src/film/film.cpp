/*
 * Creates, looks up and removes Films, keeping the Film table, the display rows, their counts and
 * the free-slot hint in step. CreateFilm builds a Film, gives it a slot and, for a display, a row,
 * and sets inUse last; FindFilm refuses a Film until then. Removal runs the other way: the Film is
 * detached from its tree, row and source links before its memory is freed and its slot emptied.
 */
#include "film/film.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "action/action.h"
#include "engine/engine_state.h"
#include "film/film_tree.h"
#include "film/invalidation.h"
#include "qor/ext.h"
#include "qor/qor.h"
#include "render/compose.h"

namespace qor {

namespace {

// A Film whose source links name `removed` would go on composing from freed
// planes: every such link goes back to the linking Film's own plane, and the
// linking Film is redrawn with it.
void UnlinkSources(const Film* removed) {
    EngineState& engine = Engine();
    // Spares the walk over the whole table as long as the flag is unset.
    if (!engine.anySourceLinks) return;
    const FilmImage& gone = removed->image;
    for (int32_t i = 0; i < engine.maxFilms; ++i) {
        Film* film = engine.filmTable[i];
        if (film == nullptr || film == removed) continue;
        FilmImage& image = film->image;
        // Worked out before the links are reset, since afterwards the comparisons would no longer
        // match. A link to the mask alone is reset without a redraw.
        const bool shown = image.sourcePixels == &gone.pixels || image.sourceAlpha == &gone.alpha;
        if (image.sourcePixels == &gone.pixels) image.sourcePixels = &image.pixels;
        if (image.sourceAlpha == &gone.alpha) image.sourceAlpha = &image.alpha;
        if (shown) {
            InvalidateInParent(film);
            MarkDirty(film);
        }
        if (image.sourceMask == &gone.mask) image.sourceMask = &image.mask;
    }
}

int32_t LowestFreeRow(Film** column, int32_t rows, int32_t from = 0) {
    for (int32_t i = from; i < rows; ++i) {
        if (column[i] == nullptr) return i;
    }
    return -1;
}

// A slot emptied below the hint becomes the lowest free one.
void NoteSlotEmptied(int32_t slot) {
    int32_t& hint = Engine().filmSlotHint;
    hint = std::min(hint, slot);
}

}  // namespace

// An id outside the table and an id without a live Film set different errors. The acquire load
// pairs with the release store at the end of CreateFilm, so whoever reads a non-zero inUse also
// sees the fields written before it. The pointer is borrowed and dies with the Film's removal.
Film* FindFilm(int32_t id) {
    EngineState& engine = Engine();
    if (id < 0 || id >= engine.maxFilms || engine.filmTable == nullptr) {
        SetLastError(QORERR_FILM_RANGE);
        return nullptr;
    }
    Film* film = engine.filmTable[id];
    if (film == nullptr || std::atomic_ref<int32_t>(film->inUse).load(std::memory_order_acquire) == 0) {
        SetLastError(QORERR_FILM_INVALID);
        return nullptr;
    }
    return film;
}

void ConstructFilm(Film* film) {
    RegionInit(film->dirtyRegion);
    InitFilmImage(film->image);
    film->colorAdjust = {128, 128};
    InitTextState(film->text);

    // Stays 0 until CreateFilm has finished, so FindFilm refuses the Film meanwhile.
    film->inUse = 0;
    film->id = -1;
    film->displaySlot = -1;
    film->effectActive = 0;
    film->drawFunc = NormalRedraw;
    film->effectDetachFunc = nullptr;
    film->composeBeginFunc = PrepareCompose;
    film->composeResetFunc = ResetCompose;
    film->composeRectFunc = BlendCompose;
    film->type = 0;
    film->parent = nullptr;
    film->nextSibling = nullptr;
    film->firstChild = nullptr;
    film->childCount = 0;
    film->updatesEnabled = 1;
    film->needsRedraw = 0;
    film->childrenNeedRedraw = 0;
    film->updateRect = {};
    film->rect = {};
    film->opacity = 256;
    film->effectLevel = 0;
    film->effectParam1 = 0;
    film->effectParam2 = 0;
    film->effectParam3 = 0;
    film->lastChild = nullptr;
    film->markedIn = 0;
    film->markedToRoot = 0;
    film->blendMode = QORBLEND_NORMAL;
    film->planesHeldChildren = 0;
    InitTransform(film->transform);
}

// Clearing inUse first makes FindFilm refuse the Film while it is taken apart. The effect is
// detached next, while the image and text its callback may use still exist.
void DestroyFilm(Film* film) {
    std::atomic_ref<int32_t>(film->inUse).store(0, std::memory_order_release);
    if (film->effectActive == 1 && film->effectDetachFunc != nullptr) film->effectDetachFunc(film);
    ResetFilmImage(film->image);
    DestroyTextState(film->text);
    Release(film->image.mask);
    Release(film->image.alpha);
    DestroySurface(film->image.pixels);
    RegionDestroy(film->dirtyRegion);
}

void DeleteFilm(Film* film) {
    if (film == nullptr) return;
    DestroyFilm(film);
    delete film;
}

int32_t CreateFilm(uint32_t type) {
    EngineState& engine = Engine();
    if (engine.filmTable == nullptr || engine.filmCount >= engine.maxFilms) {
        SetLastError(QORERR_FILM_RANGE);
        return -1;
    }
    // No free slot lies below the hint, so the search may start there. With slots 0 to 2 taken the
    // hint is 3; removing Film 1 lowers it to 1, and the next Film takes slot 1 and moves the hint
    // to 2.
    const int32_t slot =
        LowestFreeRow(engine.filmTable, engine.maxFilms, std::min(engine.filmSlotHint, engine.maxFilms));
    if (slot < 0) {
        SetLastError(QORERR_FILM_RANGE);
        return -1;
    }
    Film* film = new (std::nothrow) Film{};
    if (film == nullptr) return -1;
    ConstructFilm(film);
    engine.filmTable[slot] = film;
    engine.filmSlotHint = slot + 1;  // the search found every slot below it taken
    ++engine.filmCount;
    film->displaySlot = -1;

    if (type & FILMTYPE_DISPLAY) {
        const int32_t row = LowestFreeRow(engine.displayFilm, engine.maxDisplays);
        if (row < 0) {
            // No display row is free: slot, hint and count go back to what the table really holds
            // before the Film is deleted.
            engine.filmTable[slot] = nullptr;
            NoteSlotEmptied(slot);
            --engine.filmCount;
            DeleteFilm(film);
            return -1;
        }
        engine.displayFilm[row] = film;
        film->displaySlot = row;
        ++engine.displayCount;
    }

    film->type = type;
    film->id = slot;
    // Published last: a lookup never sees a half-built Film.
    std::atomic_ref<int32_t>(film->inUse).store(1, std::memory_order_release);
    return slot;
}

int32_t ApplyRemoveFilm(int32_t filmId) { return RemoveFilmFromTable(filmId, true); }

// The order matters. The leaving area is marked while the Film is still attached, and
// UnlinkSources must run before DeleteFilm because it compares the addresses of the Film's planes
// and redirects links that would otherwise point into freed memory. With markLeaving false, only
// the marking is skipped.
int32_t RemoveFilmFromTable(int32_t filmId, bool markLeaving) {
    Film* film = FindFilm(filmId);
    if (film == nullptr) return -1;
    EngineState& engine = Engine();

    CallActMethodForFilm(filmId, ACTMETHOD_SUSPEND);
    if (markLeaving) InvalidateLeaving(film);
    DetachFilm(film, true);
    if (film->displaySlot >= 0 && film->displaySlot < engine.maxDisplays) {
        // The row's highlight and pending flag stay for the next display in it.
        engine.displayFilm[film->displaySlot] = nullptr;
        engine.targetDC[film->displaySlot] = platform::kNoHandle;
        film->displaySlot = -1;
        --engine.displayCount;
    }
    UnlinkSources(film);

    DeleteFilm(film);
    engine.filmTable[filmId] = nullptr;
    NoteSlotEmptied(filmId);
    --engine.filmCount;
    return 0;
}

}  // namespace qor
