// Placeholder definitions, replaced piece by piece by the real ones. This
// file goes away once every piece below is built.
#include <type_traits>
#include "action/action.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

void qor::ConstructActionSlot(Action& action) {}
void qor::DestroyActionSlot(Action& action) {}
int32_t qor::CreateAction() { return -1; }
int32_t qor::ApplySetActProp(int32_t propId, int32_t actionId, PropValue& v) { return -1; }
int32_t qor::ApplyCallActMethod(int32_t methodId, int32_t actionId, PropValue& v) { return -1; }
int32_t qor::ApplyRemoveAction(int32_t actionId) { return -1; }
void qor::ProgressActions(int32_t elapsed) {}
int32_t qor::GetActPropHandler(int32_t propId, int32_t actionId, PropValue& v) { return -1; }
void qor::CallActMethodForFilm(int32_t filmId, int32_t methodId) {}
