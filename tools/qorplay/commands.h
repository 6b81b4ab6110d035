// The statements that call the engine's exports (and the player's shorthands
// built from them).
#pragma once

#include "player.h"

namespace qorplay {

void ExecCall(Player& player, const Statement& st);

}  // namespace qorplay
