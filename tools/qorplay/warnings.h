// What a scene that reads without errors is still told before it plays: the
// mistakes that make a newcomer's frames come out black or mangled without
// a word from the engine.
#pragma once

#include <string>
#include <vector>

#include "script.h"

namespace qorplay {

// "FILE:LINE: warning: ..." in line order:
// - a display is made but nothing ever composes it (no QORPROP_AUTO_REDRAW
//   1, no Redraw, no FILMMETHOD_REDRAW_NOW);
// - a text Film is made without a size, so it has no pixels to type into;
// - a text holds ASCII where a character begins: the engine types only
//   two-byte characters, and reads an ASCII byte as half of one.
std::vector<std::string> SceneWarnings(const Program& program);

}  // namespace qorplay
