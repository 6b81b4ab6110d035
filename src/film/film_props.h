#pragma once
// Film properties: the set handler applied by drains and Action steps, the
// get handler called directly, and the value layout of every id, which the
// SetFilmProp and GetFilmProp exports use to read and write the host's value.
#include <cstdint>

#include "engine/prop_value.h"

namespace qor {

enum class PropLayout {
    kSingle,   // one int32 (Film-id properties too)
    kPair,     // two int32 (packed rectangles too)
    kString,   // a zero-terminated string
    kAddress,  // an intptr_t: a handle or an address
};

// The layout of an id; kSingle for ids the table does not know.
PropLayout FilmPropLayout(int32_t propId);

// Apply or read one property of a Film. 0, or -1 with LastError: the Film
// lookup's code, QORERR_PARAM for an id that does not allow the operation,
// QORERR_FILM_INVALID for a display-only id on another Film. A read whose
// gate is not met succeeds and leaves v untouched.
int32_t SetFilmPropHandler(int32_t propId, int32_t filmId, PropValue& v);
int32_t GetFilmPropHandler(int32_t propId, int32_t filmId, PropValue& v);

}  // namespace qor
