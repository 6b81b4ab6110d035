#pragma once
// The routines of the seven transition effects, as GetRedrawFuncs hands them
// out. The effect Film's own picture is the one drawn; its first child holds
// the new picture. attach returns 0 to accept the Film, -1 to refuse it; every
// draw returns 0 and leaves the Film's whole rect to be presented.
#include <cstdint>

struct Film;

namespace qor {

// Blur: BlurDraw shows the snapshot blurred effectParam1 >> 4 times; BlurStepDraw
// blurs the current picture once more on every redraw.
int32_t BlurAttach(Film* film);
void BlurDetach(Film* film);
int32_t BlurDraw(Film* film);
int32_t BlurStepDraw(Film* film);

// At most this many iterations per BlurDraw, so that a huge effectParam1
// costs a bounded time per frame.
constexpr int32_t kMaxBlurIterations = 256;

// Cross-fade from the snapshot (effectParam1 = 256) to the child (0).
// CrossfadeAttach wants the child at the Film's own rect; CrossfadeAttachAnywhere
// takes it wherever it is.
int32_t CrossfadeAttach(Film* film);
int32_t CrossfadeAttachAnywhere(Film* film);
void CrossfadeDetach(Film* film);
int32_t CrossfadeByteDraw(Film* film);
int32_t CrossfadeWordDraw(Film* film);
int32_t CrossfadeVectorDraw(Film* film);

// Level fade of the child's rows from effectParam2 on: black, unchanged,
// white as effectParam1 goes 0, 128, 256.
int32_t LevelFadeAttach(Film* film);
void LevelFadeDetach(Film* film);
int32_t LevelFadeDraw(Film* film);

// Mask wipe from the snapshot to the child, guided by the child's mask; the
// progress and the soft-edge width are the child's effectParam1 and effectLevel.
int32_t MaskWipeAttach(Film* film);
void MaskWipeDetach(Film* film);
int32_t MaskWipeDraw(Film* film);

// Ends every draw: the whole Film is to be presented, and an effect Film below
// a display hands its area to its parent when it was changed, so the parent
// composes the new picture in the same redraw. (A change made on the effect
// Film's child, such as the mask wipe's progress, reaches no further.)
void FinishEffectDraw(Film* film);

}  // namespace qor
