/*
 * Sets and reads engine-wide properties. SetQORProp copies the caller's value into a PropValue and
 * queues it; ApplySetQORProp stores it when a drain reaches the Command. GetQORProp reads the
 * current state directly, so a change still in the queue is not seen yet.
 */
#include "engine/engine_props.h"

#include <cstdlib>
#include <cstring>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "platform/font.h"
#include "qor/ext.h"
#include "qor/qor.h"
#include "text/text_state.h"

namespace qor {

int32_t ApplySetQORProp(int32_t propId, PropValue& v) {
    EngineState& e = Engine();
    TextState& style = DefaultTextStyle();
    switch (propId) {
        case QORPROP_AUTO_REDRAW:
            // Switching from 1 to 0 does not drain by itself: QueueFromHost tests the mode after
            // the append and before this store, so the new mode starts with the drain that applies
            // it.
            e.autoRedraw.store(v.value);
            return 0;
        case QORPROP_MARKUP_IMAGE_FILM:
            e.markupImageFilm = v.value;
            return 0;
        case QORPROP_TEXT_FACE:
            if (v.buffer) {
                SetTextFace(style, v.buffer);
                std::free(v.buffer);
                // Cleared because FreeCommand frees args.buffer again once the handler has
                // returned.
                v.buffer = nullptr;
            }
            return 0;
        case QORPROP_TEXT_HEIGHT:
            style.fontHeight = v.value;
            return 0;
        case QORPROP_TEXT_ADVANCE:
            style.advance = v.value;
            return 0;
        case QORPROP_TEXT_LINE_ADVANCE:
            style.lineAdvance = v.value;
            return 0;
        case QORPROP_TEXT_COLOR:
            style.color = static_cast<uint32_t>(v.value);
            return 0;
        case QORPROP_TEXT_WAIT:
            style.charWait = v.value;
            return 0;
        case QORPROP_GLYPH_FALLBACK:
            platform::SetGlyphFallback(v.value != 0);
            return 0;
        default:
            return RefuseUnknownId("SetQORProp Parm Error!!(PropertyID=%d)", propId);
    }
}

}  // namespace qor

extern "C" QOR_API int32_t SetQORProp(int32_t propId, const void* value) noexcept {
    using namespace qor;
    if (!EngineRunning()) return -1;
    PropValue args{0, 0, nullptr, 0};
    if (propId == QORPROP_TEXT_FACE) {
        if (value) {
            const auto* face = static_cast<const char*>(value);
            // The text is copied because the Command may be applied after the caller's string is
            // gone. "Mono" takes 5 bytes with its terminator, and args.value becomes 4.
            const size_t length = std::strlen(face);
            args.buffer = static_cast<char*>(std::malloc(length + 1));
            if (!args.buffer) return -1;
            std::memcpy(args.buffer, face, length + 1);
            args.value = static_cast<int32_t>(length);
        }
    } else if (value) {
        // Without a value args.value stays 0 and the property is set to 0; a null face name
        // instead leaves the face as it was.
        args.value = *static_cast<const int32_t*>(value);
    }
    return QueueFromHost(kCmdSetQorProp, propId, 0, args);
}

extern "C" QOR_API int32_t GetQORProp(int32_t propId, int32_t* out) noexcept {
    using namespace qor;
    if (!EngineRunning() || !out) return -1;
    // The readable properties are single atomic values: no lock needed.
    switch (propId) {
        case QORPROP_AUTO_REDRAW:
            *out = Engine().autoRedraw.load();
            return 0;
        case QORPROP_GLYPH_FALLBACK:
            *out = platform::GlyphFallback() ? 1 : 0;
            return 0;
        default:
            return RefuseUnknownId("GetQORProp Parm Error!!(PropertyID=%d)", propId);
    }
}
