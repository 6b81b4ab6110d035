#pragma once
// Marking changes so that the next redraw recomposes them, and a Film's image
// geometry: the planes' set-up, reset and resizing.
#include <cstdint>

#include "film/film.h"

namespace qor {

void MarkDirty(Film* film);
void MarkAncestors(Film* film);
void InvalidateInParent(Film* film);
int32_t ComputeUpdateRect(Film* film);
void ResetUpdateRect(const Film* film, Rect& out);
int32_t SkipRedraw(Film* film);

void ClearImagePlanes(Film* film);
void InitFilmImage(FilmImage& image);
void ResetFilmImage(FilmImage& image);
void ResizeImage(FilmImage& image, int32_t withAlpha);
void ResizeMask(FilmImage& image);
void ResetImageRect(FilmImage& image);
void FilmToImageRect(const FilmImage& image, Rect& r);

}  // namespace qor
