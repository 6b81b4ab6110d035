// Placeholder definitions, replaced piece by piece by the real ones. This
// file goes away once every piece below is built.
#include <type_traits>
#include "film/film.h"
#include "film/invalidation.h"
#include "film/film_props.h"
#include "film/film_methods.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

Film* qor::FindFilm(int32_t id) { return {}; }
int32_t qor::CreateFilm(uint32_t type) { return -1; }
int32_t qor::ApplyRemoveFilm(int32_t filmId) { return -1; }
int32_t qor::ApplyRemoveFilmChildren(int32_t filmId) { return -1; }
void qor::DeleteFilm(Film* film) {}
void qor::MarkDirty(Film* film) {}
void qor::MarkAncestors(Film* film) {}
void qor::InvalidateInParent(Film* film) {}
int32_t qor::ComputeUpdateRect(Film* film) { return -1; }
void qor::ResetUpdateRect(const Film* film, Rect& out) {}
int32_t qor::SkipRedraw(Film* film) { return -1; }
void qor::ClearImagePlanes(Film* film) {}
void qor::InitFilmImage(FilmImage& image) {}
void qor::ResetFilmImage(FilmImage& image) {}
void qor::ResizeImage(FilmImage& image, int32_t withAlpha) {}
void qor::ResizeMask(FilmImage& image) {}
void qor::ResetImageRect(FilmImage& image) {}
void qor::FilmToImageRect(const FilmImage& image, Rect& r) {}
qor::PropLayout qor::FilmPropLayout(int32_t propId) { return {}; }
int32_t qor::SetFilmPropHandler(int32_t propId, int32_t filmId, PropValue& v) { return -1; }
int32_t qor::GetFilmPropHandler(int32_t propId, int32_t filmId, PropValue& v) { return -1; }
int32_t qor::CallFilmMethodHandler(int32_t methodId, int32_t filmId, PropValue& v) { return -1; }
