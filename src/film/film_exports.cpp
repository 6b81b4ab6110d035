// The Film exports: the slot claim runs at once, removals are queued.
#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "film/film.h"
#include "qor/qor.h"

extern "C" {

QOR_API int32_t AddFilm(uint32_t type) noexcept {
    qor::EngineState& engine = qor::Engine();
    if (!engine.running) return -1;
    try {
        // A drain on another thread may be removing Films from the same table.
        auto lock = qor::HoldDrainLock();
        if (!engine.running) return -1;
        return qor::CreateFilm(type);
    } catch (...) {
        return -1;
    }
}

QOR_API int32_t RemoveFilm(int32_t film) noexcept {
    if (!qor::Engine().running) return -1;
    return qor::QueueFromHost(qor::kCmdRemoveFilm, 0, film, qor::PropValue{});
}

QOR_API int32_t RemoveFilmChildren(int32_t film) noexcept {
    if (!qor::Engine().running) return -1;
    return qor::QueueFromHost(qor::kCmdRemoveFilmChildren, 0, film, qor::PropValue{});
}

}  // extern "C"
