// The host's view of the engine's diagnostic record.
#include "engine/engine_state.h"
#include "qor/host.h"

extern "C" QOR_API int32_t QorLastError(void) noexcept { return qor::Engine().lastError.load(); }
