// The composition record and the opaque alpha row of each composing thread,
// released when the thread ends.
#include "render/compose_context.h"

#include <cstring>
#include <new>

#include "render/pixel_buffer.h"

namespace qor {

namespace {

struct CompositionStore {
    ComposeContext context{};
    uint8_t* opaqueRow = nullptr;
    int32_t opaqueWidth = 0;

    ~CompositionStore() {
        ReleaseView(context.srcColour);
        ReleaseView(context.srcAlpha);
        ReleaseView(context.dstColour);
        ReleaseView(context.dstAlpha);
        delete[] opaqueRow;
    }
};

// Per thread, so that the bands of one step compose at once; a thread's
// records live as long as it does, so the engine's worker keeps its own
// until it has stopped.
CompositionStore& Store() {
    thread_local CompositionStore store;
    return store;
}

}  // namespace

ComposeContext& Composition() { return Store().context; }

void ClearComposition(ComposeContext& context) {
    ReleaseView(context.srcColour);
    ReleaseView(context.srcAlpha);
    ReleaseView(context.dstColour);
    ReleaseView(context.dstAlpha);
    context = ComposeContext{};
}

const uint8_t* OpaqueAlphaRow(int32_t width) {
    CompositionStore& store = Store();
    if (width <= store.opaqueWidth) return store.opaqueRow;
    // Grows in whole pages of pixels so a widening sequence of rows does not
    // reallocate every time.
    const int64_t wanted = (static_cast<int64_t>(width) + 4095) / 4096 * 4096;
    uint8_t* row = new (std::nothrow) uint8_t[static_cast<size_t>(wanted)];
    if (!row) return nullptr;
    std::memset(row, 255, static_cast<size_t>(wanted));
    delete[] store.opaqueRow;
    store.opaqueRow = row;
    store.opaqueWidth = static_cast<int32_t>(wanted);
    return row;
}

}  // namespace qor
