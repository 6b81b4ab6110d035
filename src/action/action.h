#pragma once
// Actions: scripts of 32-bit words that change a target Film over time.
#include <cstdint>

#include "action/easing.h"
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
    // Time of a progress call that the step budget did not let the Action
    // use, at most that call's own; the next call hands it out first.
    int32_t owedTime;
    // Kept apart from the per-step scratch, which the interpreter zeroes: the
    // curve set for the next animation, and the one the running animation
    // took (it survives a stop like the rest of the step).
    Easing nextEasing;
    Easing easing;
};

// Scripts grow and shrink in chunks of this many words.
constexpr int32_t kScriptChunk = 10;

// Most step routines one Action runs in one progress call. A script cycle
// that takes no time (a JUMP back, WAIT 0 in a loop, a pass without LOOP or
// END while ending) then waits for the next progress instead of holding the
// drain forever; the time it left unused is owed to the steps after it.
// Typing counts once per pause that takes time, not per character: the text
// bounds it.
constexpr int32_t kStepBudget = 4096;

// Table slots: constructed free at start, destroyed at stop.
void ConstructActionSlot(Action& action);
void DestroyActionSlot(Action& action);

// The work of the AddAction export (which holds the drain lock): id or -1.
int32_t CreateAction();

// The Action in use with this id, or null with QORERR_ACTION_RANGE or
// QORERR_ACTION_INVALID stored.
Action* FindAction(int32_t id);

// Script storage. Appending grows the array by kScriptChunk when it is full
// (0, or -1 when the memory cannot be had: nothing changes); clearing empties
// it, gives back all but one chunk and drops any pending step, so that a new
// script starts with its own first word.
int32_t AppendScriptWord(Action& action, int32_t word);
void ClearScript(Action& action);

// Forgets the step in progress: the interpreter runs next, with the per-step
// scratch and the owed time zeroed.
void DropPendingStep(Action& action);

// Handlers of CMD_SET_ACT_PROP, CMD_CALL_ACT_METHOD, CMD_REMOVE_ACTION, CMD_PROGRESS.
int32_t ApplySetActProp(int32_t propId, int32_t actionId, PropValue& v);
int32_t ApplyCallActMethod(int32_t methodId, int32_t actionId, PropValue& v);
int32_t ApplyRemoveAction(int32_t actionId);
void ProgressActions(int32_t elapsed);
int32_t GetActPropHandler(int32_t propId, int32_t actionId, PropValue& v);

// Applies an Action method, with no value, to every Action aimed at the Film.
void CallActMethodForFilm(int32_t filmId, int32_t methodId);

// Advances one Action by the elapsed time of a progress call: nothing unless
// it is bound, playing or ending and its target still exists.
void StepAction(Action& action, int32_t elapsed);

// The step loop of StepAction, without its checks: runs step routines while
// time is left, the Action is not stopped and the budget lasts.
void RunSteps(Action& action, int32_t t);

// The interpreter: reads the instruction at `position` and installs its routine.
int32_t InterpretNext(Action& action, int32_t t);

}  // namespace qor
