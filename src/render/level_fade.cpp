// Level fade: the Film shows its first child's rows from effectParam2 on,
// taken through black (effectParam1 = 0), unchanged (128) and white (256).
// Rows of the picture whose child row does not exist keep what they show.
#include <algorithm>

#include "engine/trace.h"
#include "film/film.h"
#include "render/effect_kernels.h"
#include "render/effect_state.h"
#include "render/effect_timer.h"
#include "render/effects.h"

namespace qor {

int32_t LevelFadeAttach(Film* film) { return film->firstChild != nullptr && film->childCount != 0 ? 0 : -1; }

void LevelFadeDetach(Film*) {}

int32_t LevelFadeDraw(Film* film) {
    TraceHook("Param1 = %d   \nParam2 = %d", film->effectParam1, film->effectParam2);
    EffectTimer timer;
    if (film->firstChild != nullptr) {
        const ColourRows dst = ColourRowsOf(film->image.pixels);
        const ColourRows src = ColourRowsOf(film->firstChild->image.pixels);
        const size_t bytes = static_cast<size_t>(CommonWidth({dst, src})) * 3;
        const int64_t offset = film->effectParam2;
        const int32_t first = static_cast<int32_t>(std::clamp<int64_t>(-offset, 0, dst.height));
        const int32_t end = static_cast<int32_t>(std::clamp<int64_t>(src.height - offset, first, dst.height));
        const int32_t p = ClampProgress(film->effectParam1);
        for (int32_t y = first; y < end; ++y) {
            LevelFadeBytes(dst.Row(y), src.Row(static_cast<int32_t>(y + offset)), bytes, p);
        }
    }
    FinishEffectDraw(film);
    return 0;
}

}  // namespace qor
