// The exports for Film properties and methods. The host's value is read
// here, once, by the id's layout; handlers see only the PropValue.
#include <cstdlib>
#include <cstring>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "film/film_props.h"
#include "qor/qor.h"

namespace {

using qor::PropLayout;
using qor::PropValue;

int32_t ReadInt(const void* p, size_t index) {
    int32_t v;
    std::memcpy(&v, static_cast<const char*>(p) + index * sizeof v, sizeof v);
    return v;
}

void WriteInt(void* p, size_t index, int32_t v) {
    std::memcpy(static_cast<char*>(p) + index * sizeof v, &v, sizeof v);
}

// Packs the host's value; false when a string copy cannot be had.
bool PackFilmProp(int32_t propId, const void* value, PropValue& v) {
    v = {};
    switch (qor::FilmPropLayout(propId)) {
        case PropLayout::kPair:
            if (value) {
                v.value = ReadInt(value, 0);
                v.extra = ReadInt(value, 1);
            }
            return true;
        case PropLayout::kString: {
            if (!value) {
                v.extra = -1;
                return true;
            }
            const size_t length = std::strlen(static_cast<const char*>(value));
            if (length > INT32_MAX) return false;
            v.buffer = static_cast<char*>(std::malloc(length + 1));
            if (!v.buffer) return false;
            std::memcpy(v.buffer, value, length + 1);
            v.value = static_cast<int32_t>(length);
            return true;
        }
        case PropLayout::kAddress:
            if (!value) {
                v.extra = -1;
                return true;
            }
            std::memcpy(&v.address, value, sizeof v.address);
            // The effect table is the engine's one and is rewritten by every
            // GetRedrawFuncs, possibly while a drain on another thread would
            // read it: the Command carries a copy taken now instead.
            if (propId == FILMPROP_REDRAW_FUNCS && v.address != 0) {
                v.buffer = static_cast<char*>(std::malloc(sizeof(RedrawFuncs)));
                if (!v.buffer) return false;
                std::memcpy(v.buffer, reinterpret_cast<const void*>(v.address), sizeof(RedrawFuncs));
                v.address = reinterpret_cast<intptr_t>(v.buffer);
            }
            return true;
        case PropLayout::kSingle:
            if (value) {
                v.value = ReadInt(value, 0);
            } else {
                v.extra = -1;
            }
            return true;
    }
    return true;
}

}  // namespace

extern "C" {

QOR_API int32_t SetFilmProp(int32_t film, int32_t propId, const void* value) noexcept {
    if (!qor::Engine().running.load()) return -1;
    PropValue v;
    if (!PackFilmProp(propId, value, v)) return -1;
    return qor::QueueFromHost(qor::kCmdSetFilmProp, propId, film, v);
}

// A read that succeeds without a value (a gate not met) delivers zeros.
QOR_API int32_t GetFilmProp(int32_t film, int32_t propId, void* out) noexcept {
    if (!qor::Engine().running.load() || !out) return -1;
    PropValue v{};
    int32_t result = -1;
    try {
        // Reads never meet a drain half-way through a change.
        auto lock = qor::HoldDrainLock();
        if (qor::Engine().running.load()) result = qor::GetFilmPropHandler(propId, film, v);
    } catch (...) {
        result = -1;
    }
    std::free(v.buffer);
    if (result != 0) return -1;
    switch (qor::FilmPropLayout(propId)) {
        case PropLayout::kAddress:
            std::memcpy(out, &v.address, sizeof v.address);
            break;
        case PropLayout::kPair:
            WriteInt(out, 0, v.value);
            WriteInt(out, 1, v.extra);
            break;
        case PropLayout::kSingle:
        case PropLayout::kString:
            WriteInt(out, 0, v.value);
            break;
    }
    return 0;
}

QOR_API int32_t CallFilmMethod(int32_t film, int32_t methodId, const int32_t* value) noexcept {
    if (!qor::Engine().running.load()) return -1;
    PropValue v{value ? ReadInt(value, 0) : 0, 0, nullptr, 0};
    return qor::QueueFromHost(qor::kCmdCallFilmMethod, methodId, film, v);
}

}  // extern "C"
