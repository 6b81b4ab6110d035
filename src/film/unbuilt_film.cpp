// Placeholder definitions, replaced piece by piece by the real ones. This
// file goes away once every piece below is built.
#include <type_traits>
#include "film/film_props.h"
#include "film/film_methods.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

qor::PropLayout qor::FilmPropLayout(int32_t propId) { return {}; }
int32_t qor::SetFilmPropHandler(int32_t propId, int32_t filmId, PropValue& v) { return -1; }
int32_t qor::GetFilmPropHandler(int32_t propId, int32_t filmId, PropValue& v) { return -1; }
int32_t qor::CallFilmMethodHandler(int32_t methodId, int32_t filmId, PropValue& v) { return -1; }
