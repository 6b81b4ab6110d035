// The exports of the Action family. The claim and the read act at once, under
// the drain lock so that they never meet a drain halfway; the rest queue.
#include <cstdlib>

#include "action/action.h"
#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "qor/qor.h"

extern "C" QOR_API int32_t AddAction(void) noexcept {
    if (!qor::EngineRunning()) return -1;
    auto lock = qor::HoldDrainLock();
    if (!qor::EngineRunning()) return -1;
    return qor::CreateAction();
}

extern "C" QOR_API int32_t RemoveAction(int32_t action) noexcept {
    if (!qor::EngineRunning()) return -1;
    return qor::QueueFromHost(qor::kCmdRemoveAction, 0, action, qor::PropValue{0, 0, nullptr, 0});
}

extern "C" QOR_API int32_t SetActProp(int32_t action, int32_t propId, const int32_t* value) noexcept {
    if (!qor::EngineRunning()) return -1;
    return qor::QueueFromHost(qor::kCmdSetActProp, propId, action,
                              qor::PropValue{value ? *value : 0, 0, nullptr, 0});
}

extern "C" QOR_API int32_t GetActProp(int32_t action, int32_t propId, int32_t* out) noexcept {
    if (!qor::EngineRunning() || !out) return -1;
    auto lock = qor::HoldDrainLock();
    if (!qor::EngineRunning()) return -1;
    qor::PropValue v{0, 0, nullptr, 0};
    const int32_t result = qor::GetActPropHandler(propId, action, v);
    std::free(v.buffer);
    if (result != 0) return -1;
    *out = v.value;
    return 0;
}

extern "C" QOR_API int32_t CallActMethod(int32_t action, int32_t methodId, const int32_t* value) noexcept {
    if (!qor::EngineRunning()) return -1;
    // No value is marked by extra -1, a value of 0 by extra 0.
    const qor::PropValue v =
        value ? qor::PropValue{*value, 0, nullptr, 0} : qor::PropValue{0, -1, nullptr, 0};
    return qor::QueueFromHost(qor::kCmdCallActMethod, methodId, action, v);
}
