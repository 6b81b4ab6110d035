#pragma once
// Film methods: one-shot operations applied by drains and by Action steps.
#include <cstdint>

#include "engine/prop_value.h"

namespace qor {

int32_t CallFilmMethodHandler(int32_t methodId, int32_t filmId, PropValue& v);

}  // namespace qor
