#pragma once
// Times one effect draw and traces its length ("time = %d ms") when it ends.
#include <cstdint>

#include "engine/trace.h"
#include "platform/clock.h"

namespace qor {

struct EffectTimer {
    uint32_t start = platform::TimeGetTime();

    EffectTimer() = default;
    EffectTimer(const EffectTimer&) = delete;
    EffectTimer& operator=(const EffectTimer&) = delete;
    ~EffectTimer() { TraceHook("time = %d ms", static_cast<int>(platform::TimeGetTime() - start)); }
};

}  // namespace qor
