#include "engine/engine_state.h"

namespace qor {

namespace {
EngineState theEngine;
}

EngineState& Engine() { return theEngine; }

void SetLastError(int32_t code) { theEngine.lastError.store(code, std::memory_order_relaxed); }

}  // namespace qor
