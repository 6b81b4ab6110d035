// Sprite-sheet cells: the image is a strip of cells, each as wide (or as
// high) as the Film, and the origin selects the cell shown.
#include "film/film_prop_rows.h"
#include "qor/qor.h"

namespace qor {

namespace {

int32_t CellExtent(const Film& film, CellAxis axis) {
    return axis == CellAxis::kX ? FilmWidth(film) : FilmHeight(film);
}

void ReadCell(Film& film, CellAxis axis, PropValue& v) {
    const int32_t extent = CellExtent(film, axis);
    if (extent == 0) return;
    v.value = wrap::Div(axis == CellAxis::kX ? film.image.originX : film.image.originY, extent);
}

}  // namespace

void WriteCell(Film& film, CellAxis axis, int32_t cell) {
    const int32_t extent = CellExtent(film, axis);
    if (extent == 0) return;
    const int32_t cells =
        wrap::Div(axis == CellAxis::kX ? film.image.imageWidth : film.image.imageHeight, extent);
    if (cells == 0) return;
    // Remainder truncating toward zero: -1 selects the last cell, and values
    // below -cells give a negative index.
    const int32_t index = wrap::Mod(wrap::Add(cell, cells), cells);
    PropValue origin{wrap::Mul(index, extent), 0, nullptr, 0};
    SetFilmPropHandler(axis == CellAxis::kX ? FILMPROP_ORIGIN_X : FILMPROP_ORIGIN_Y, film.id, origin);
}

int32_t WriteCellX(Film& film, PropValue& v) {
    WriteCell(film, CellAxis::kX, v.value);
    return 0;
}
int32_t WriteCellY(Film& film, PropValue& v) {
    WriteCell(film, CellAxis::kY, v.value);
    return 0;
}
void ReadCellX(Film& film, PropValue& v) { ReadCell(film, CellAxis::kX, v); }
void ReadCellY(Film& film, PropValue& v) { ReadCell(film, CellAxis::kY, v); }

}  // namespace qor
