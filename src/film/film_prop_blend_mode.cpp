// The blend-mode property: how the Film's colour meets its parent's. The
// closing tail recomposes the Film's area in its parent.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "qor/qor.h"
#include "render/blend_modes.h"

namespace qor {

int32_t WriteBlendMode(Film& film, PropValue& v) {
    if (!BlendModeValid(v.value)) {
        SetLastError(QORERR_PARAM);
        return -1;
    }
    film.blendMode = v.value;
    return 0;
}

void ReadBlendMode(Film& film, PropValue& v) { v.value = film.blendMode; }

}  // namespace qor
