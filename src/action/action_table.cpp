// The Action table: slots, lookup, creation, removal and script storage.
#include <climits>
#include <new>

#include "action/action.h"
#include "engine/engine_state.h"
#include "qor/qor.h"

namespace qor {

namespace {

int32_t* NewScriptArray(int32_t capacity) { return new (std::nothrow) int32_t[capacity](); }

// Every field to its value for a fresh Action, with a fresh script array.
// False when the array cannot be had (the slot then has none).
bool ResetSlot(Action& a) {
    a.inUse = 0;
    a.bound = 0;
    a.actionId = -1;
    a.abortRequested = 0;
    a.state = ACTSTATE_STOPPED;
    a.targetFilm = -1;
    a.position = 0;
    a.startIndex = 0;
    a.active = 1;
    a.timeScale = 1000;
    DropPendingStep(a);
    a.words = NewScriptArray(kScriptChunk);
    a.wordCount = 0;
    a.wordCapacity = a.words ? kScriptChunk : 0;
    return a.words != nullptr;
}

}  // namespace

void ConstructActionSlot(Action& action) { ResetSlot(action); }

void DestroyActionSlot(Action& action) {
    delete[] action.words;
    action.words = nullptr;
    action.wordCount = 0;
    action.wordCapacity = 0;
}

int32_t CreateAction() {
    EngineState& engine = Engine();
    if (!engine.actionTable) return -1;
    for (int32_t id = 0; id < engine.maxActions; ++id) {
        Action& a = engine.actionTable[id];
        if (a.inUse) continue;
        DestroyActionSlot(a);
        // Without a script array the slot stays free rather than holding an
        // Action that could never take a word.
        if (!ResetSlot(a)) return -1;
        a.actionId = id;
        a.inUse = 1;
        return id;
    }
    return -1;
}

Action* FindAction(int32_t id) {
    EngineState& engine = Engine();
    if (id < 0 || id >= engine.maxActions || !engine.actionTable) {
        SetLastError(QORERR_ACTION_RANGE);
        return nullptr;
    }
    Action& a = engine.actionTable[id];
    if (!a.inUse) {
        SetLastError(QORERR_ACTION_INVALID);
        return nullptr;
    }
    return &a;
}

int32_t ApplyRemoveAction(int32_t actionId) {
    Action* a = FindAction(actionId);
    if (!a) return -1;
    a->state = ACTSTATE_STOPPED;
    a->inUse = 0;
    DestroyActionSlot(*a);
    return 0;
}

int32_t AppendScriptWord(Action& action, int32_t word) {
    if (action.wordCount >= action.wordCapacity) {
        if (action.wordCapacity > INT32_MAX - kScriptChunk) return -1;
        int32_t capacity = action.wordCapacity + kScriptChunk;
        int32_t* words = NewScriptArray(capacity);
        if (!words) return -1;
        for (int32_t i = 0; i < action.wordCount; ++i) words[i] = action.words[i];
        delete[] action.words;
        action.words = words;
        action.wordCapacity = capacity;
    }
    action.words[action.wordCount++] = word;
    return 0;
}

void ClearScript(Action& action) {
    DropPendingStep(action);
    action.wordCount = 0;
    if (action.wordCapacity <= kScriptChunk) return;
    // Keeping the large array is harmless when a small one cannot be had.
    int32_t* words = NewScriptArray(kScriptChunk);
    if (!words) return;
    delete[] action.words;
    action.words = words;
    action.wordCapacity = kScriptChunk;
}

}  // namespace qor
