#pragma once
// The one global record of engine state, reached by the exports and handlers.
#include <atomic>
#include <cstdint>

#include "film/rect.h"
#include "platform/handle.h"

struct Film;

namespace qor {

struct Action;

struct EngineState {
    std::atomic<bool> running{false};
    std::atomic<int32_t> lastError{0};

    // Settings: keep their values across starts and stops.
    int32_t maxFilms = 100;
    int32_t maxDisplays = 1;
    int32_t reservedSetting = 1000;
    int32_t maxActions = 100;
    std::atomic<int32_t> fps{30};
    std::atomic<int32_t> frameInterval{33};
    std::atomic<platform::Handle> notifyWindow{platform::kNoHandle};
    std::atomic<int32_t> notifyMessage{0};

    std::atomic<int32_t> autoRedraw{0};
    int32_t markupImageFilm = 0;
    // 2: a change reached a root and awaits the redraw pass; else 0.
    std::atomic<int32_t> frameState{0};
    std::atomic<int32_t> workerCount{0};
    int32_t filmCount = 0;
    int32_t displayCount = 0;

    Film** filmTable = nullptr;  // maxFilms slots
    // Where the search for the lowest free Film slot starts: every slot below
    // it is taken. AddFilm and the removals keep it under the drain lock.
    int32_t filmSlotHint = 0;
    // Set once a Film shows or links another Film's planes; until then a
    // removal has no links to undo.
    bool anySourceLinks = false;
    // Changes whenever marks may have been cleared or the tree above a marked
    // Film may have changed: a Film marked in the current generation has its
    // whole branch marked already (see MarkAncestors).
    uint64_t markGeneration = 1;

    // DisplayTable, one column per array, maxDisplays rows.
    Film** displayFilm = nullptr;
    platform::Handle* targetDC = nullptr;
    Rect* highlightRect = nullptr;
    int32_t* presentPending = nullptr;

    Action* actionTable = nullptr;  // maxActions records
};

EngineState& Engine();

// The first test of the common frame of the exports.
inline bool EngineRunning() { return Engine().running.load(); }

// Largest size of each table a start will allocate; larger (or negative)
// sizing settings make the start fail instead of exhausting memory.
constexpr int32_t kMaxTableEntries = 1 << 20;

// Stores a QORERR_ code; nothing but InitializeQOR clears it.
void SetLastError(int32_t code);

// Refuses an id no handler knows: QORERR_PARAM, the given trace with the id, -1.
int32_t RefuseUnknownId(const char* traceFormat, int32_t id);

}  // namespace qor
