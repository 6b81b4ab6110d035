// Placeholder definitions, replaced piece by piece by the real ones. This
// file goes away once every piece below is built.
#include <type_traits>
#include "engine/command_queue.h"
#include "engine/notify.h"
#include "engine/frame.h"
#include "platform/clock.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

bool qor::QueueSetUp() { return false; }
void qor::QueueTearDown() {}
bool qor::QueueReady() { return false; }
int32_t qor::AppendCommand(int32_t kind, int32_t id, int32_t target, const PropValue& args) { return -1; }
int32_t qor::QueueFromHost(int32_t kind, int32_t id, int32_t target, const PropValue& args) { return -1; }
std::unique_lock<std::recursive_mutex> qor::HoldDrainLock() { return {}; }
void qor::PostNotification(int32_t code, int32_t subject, int32_t lParam) {}
int32_t qor::ApplyRedraw() { return -1; }
int32_t qor::RedrawDisplay(int32_t row) { return -1; }
int32_t qor::RedrawFilmNow(int32_t filmId) { return -1; }
int32_t qor::ApplyBlt() { return -1; }
uint32_t qor::platform::TimeGetTime() { return {}; }
void qor::platform::Sleep(uint32_t ms) {}
