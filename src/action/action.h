#pragma once
// Actions: scripts of 32-bit words that change a target Film over time.
#include <cstdint>

#include "engine/prop_value.h"

namespace qor {

struct Action;

// A step routine consumes part of the remaining time t of a progress call and
// returns what is left; the Action's `step` names the one that runs next.
using StepRoutine = int32_t (*)(Action& action, int32_t t);

struct Action {
    int32_t inUse;
    int32_t bound;
    int32_t actionId;
    int32_t abortRequested;
    uint32_t state;  // ACTSTATE_
    int32_t targetFilm;
    int32_t position;
    int32_t startIndex;
    int32_t active;
    int32_t timeScale;  // per mille
    StepRoutine step;
    int32_t* words;  // owned
    int32_t wordCount;
    int32_t wordCapacity;
    int32_t operands[6];
    int32_t delta[2];
    int32_t applied[2];
    int32_t stepDuration;
    int32_t stepElapsed;
};

// Table slots: constructed free at start, destroyed at stop.
void ConstructActionSlot(Action& action);
void DestroyActionSlot(Action& action);

// The work of the AddAction export (which holds the drain lock): id or -1.
int32_t CreateAction();

// Handlers of CMD_SET_ACT_PROP, CMD_CALL_ACT_METHOD, CMD_REMOVE_ACTION, CMD_PROGRESS.
int32_t ApplySetActProp(int32_t propId, int32_t actionId, PropValue& v);
int32_t ApplyCallActMethod(int32_t methodId, int32_t actionId, PropValue& v);
int32_t ApplyRemoveAction(int32_t actionId);
void ProgressActions(int32_t elapsed);
int32_t GetActPropHandler(int32_t propId, int32_t actionId, PropValue& v);

// Applies an Action method, with no value, to every Action aimed at the Film.
void CallActMethodForFilm(int32_t filmId, int32_t methodId);

}  // namespace qor
