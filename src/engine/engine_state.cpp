/*
 * Owns the single EngineState that Engine() hands out, and records error codes in it, the newest
 * replacing the one before.
 */
#include "engine/engine_state.h"

#include "engine/trace.h"
#include "qor/qor.h"

namespace qor {

namespace {
EngineState theEngine;
}

EngineState& Engine() { return theEngine; }

void SetLastError(int32_t code) { theEngine.lastError.store(code, std::memory_order_relaxed); }

int32_t RefuseUnknownId(const char* traceFormat, int32_t id) {
    SetLastError(QORERR_PARAM);
    TraceHook(traceFormat, id);
    return -1;
}

}  // namespace qor
