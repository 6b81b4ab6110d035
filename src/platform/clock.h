#pragma once
// The engine's millisecond clock and sleep. Both go through one switch: real
// time, or a manual clock that the host advances (see host.h), with which the
// frame cycle runs in lock-step.
#include <cstdint>

namespace qor::platform {

uint32_t TimeGetTime();    // milliseconds, wrapping modulo 2^32
void Sleep(uint32_t ms);   // 0 yields the processor

}  // namespace qor::platform
