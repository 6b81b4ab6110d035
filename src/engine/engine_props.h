#pragma once
// Engine properties: the run-time switches of the engine as a whole.
#include <cstdint>

#include "engine/prop_value.h"

namespace qor {

// Handler of CMD_SET_QOR_PROP; takes over the face-name buffer. 0 or -1.
int32_t ApplySetQORProp(int32_t propId, PropValue& v);

}  // namespace qor
