#pragma once
// The sink of the engine's debug traces. It discards everything: traces mark
// the places worth watching in a debugger, and nothing depends on them.
namespace qor {

inline void TraceHook(const char* /*format*/, ...) {}

}  // namespace qor
