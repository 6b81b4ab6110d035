#pragma once
// Films made directly for the unit tests that reach the engine's internals,
// outside any Film table.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "film/film.h"
#include "film/invalidation.h"
#include "render/pixel_buffer.h"

namespace qortest {

struct FilmDeleter {
    void operator()(Film* film) const {
        qor::DestroyFilm(film);
        std::free(film);
    }
};
using FilmPtr = std::unique_ptr<Film, FilmDeleter>;

// A live Film of this type at `rect` with an image of the given size (and an
// alpha plane when the type has FILMTYPE_ALPHA).
inline FilmPtr MakeFilm(uint32_t type, qor::Rect rect, int32_t imageWidth, int32_t imageHeight) {
    Film* film = static_cast<Film*>(std::calloc(1, sizeof(Film)));
    qor::ConstructFilm(film);
    film->type = type;
    film->rect = rect;
    film->inUse = 1;
    film->image.imageWidth = imageWidth;
    film->image.imageHeight = imageHeight;
    qor::ResizeImage(film->image, (type & FILMTYPE_ALPHA) ? 1 : 0);
    return FilmPtr(film);
}

}  // namespace qortest
