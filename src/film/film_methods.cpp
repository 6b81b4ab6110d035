// Film methods: one-shot operations on a Film, chosen from a table by id.
// Ids the table does not list do nothing and succeed.
#include "film/film_methods.h"

#include <algorithm>
#include <array>

#include "action/action.h"
#include "engine/frame.h"
#include "film/film_method_rows.h"
#include "film/film_prop_rows.h"
#include "film/film_props.h"
#include "film/invalidation.h"
#include "qor/qor.h"
#include "render/pixel_buffer.h"
#include "text/text_state.h"

namespace qor {

namespace {

bool IsImage(const Film& film) { return (film.type & FILMTYPE_IMAGE) != 0; }

void MarkWhole(Film& film) {
    InvalidateInParent(&film);
    MarkDirty(&film);
}

int32_t RedrawNow(Film& film, Film*, int32_t) {
    if (film.childrenNeedRedraw) RedrawFilmNow(film.id);
    return 0;
}

int32_t ClearImage(Film& film, Film*, int32_t) {
    ClearImagePlanes(&film);
    MarkWhole(film);
    return 0;
}

// The parent recomposes the area the text covered, and the Film's whole area:
// the planes cleared may hold more than the text (the host's own drawing).
int32_t ClearTextMethod(Film& film, Film*, int32_t) {
    if ((film.type & FILMTYPE_TEXT) == 0) return 0;
    ClearImagePlanes(&film);
    InvalidateInParent(&film);
    InvalidateLocalInParent(film, film.text.extent);
    ClearText(film.text);
    MarkDirty(&film);
    return 0;
}

int32_t StopActions(Film& film, Film*, int32_t) {
    CallActMethodForFilm(film.id, ACTMETHOD_STOP);
    return 0;
}

int32_t ResumeActions(Film& film, Film*, int32_t) {
    CallActMethodForFilm(film.id, ACTMETHOD_RESUME);
    return 0;
}

// Copies from (0, 0) to (0, 0) of the other Film's plane, clipped to both;
// a Film copied onto itself already holds its pixels.
void CopyPlane(PixelBuffer& to, const PixelBuffer& from, int32_t width, int32_t height) {
    if (&to != &from) Blit(to, 0, 0, width, height, from, 0, 0);
}

int32_t CopyPixelsTo(Film& film, Film* other, int32_t) {
    if (IsImage(film) && IsImage(*other)) {
        CopyPlane(other->image.pixels, film.image.pixels, film.image.imageWidth, film.image.imageHeight);
    }
    return 0;
}

int32_t CopyAlphaTo(Film& film, Film* other, int32_t) {
    if (IsImage(film) && IsImage(*other)) {
        CopyPlane(other->image.alpha, film.image.alpha, film.image.imageWidth, film.image.imageHeight);
    }
    return 0;
}

int32_t CopyMaskTo(Film& film, Film* other, int32_t) {
    if (IsImage(film) && IsImage(*other)) {
        CopyPlane(other->image.mask, film.image.mask, film.image.maskWidth, film.image.maskHeight);
    }
    return 0;
}

// Through the properties, so each write has its own gate and marking. When
// the other Film has no image its image-size read gives nothing and the size
// pair just read is written as the image size.
int32_t CopySizeFrom(Film& film, Film* other, int32_t) {
    PropValue size{};
    GetFilmPropHandler(FILMPROP_SIZE, other->id, size);
    SetFilmPropHandler(FILMPROP_SIZE, film.id, size);
    GetFilmPropHandler(FILMPROP_IMAGE_SIZE, other->id, size);
    SetFilmPropHandler(FILMPROP_IMAGE_SIZE, film.id, size);
    return 0;
}

int32_t FillAlpha(Film& film, Film*, int32_t value) {
    if ((film.type & FILMTYPE_ALPHA) == 0) return 0;
    PixelBuffer& alpha = film.image.alpha;
    FillRectXYWH(alpha, 0, 0, alpha.clipWidth, alpha.clipHeight, static_cast<uint32_t>(value));
    return 0;
}

int32_t Refresh(Film& film, Film*, int32_t) {
    MarkWhole(film);
    return 0;
}

int32_t FillPixels(Film& film, Film*, int32_t value) {
    Rect all{0, 0, film.image.imageWidth, film.image.imageHeight};
    FillRect(film.image.pixels, all, static_cast<uint32_t>(value));
    return 0;
}

int32_t ResetImageRectMethod(Film& film, Film*, int32_t) {
    ResetImageRect(film.image);
    return 0;
}

// From the cell shown now; a read without a value (a Film of no extent)
// leaves nothing to step.
void StepCell(Film& film, CellAxis axis, int32_t step) {
    PropValue cell{};
    GetFilmPropHandler(axis == CellAxis::kX ? FILMPROP_CELL_X : FILMPROP_CELL_Y, film.id, cell);
    WriteCell(film, axis, wrap::Add(cell.value, step));
}

int32_t StepCellX(Film& film, Film*, int32_t step) {
    StepCell(film, CellAxis::kX, step);
    return 0;
}

int32_t StepCellY(Film& film, Film*, int32_t step) {
    StepCell(film, CellAxis::kY, step);
    return 0;
}

struct FilmMethodRow {
    int32_t id;
    bool takesOther;  // value names a second Film
    FilmMethod run;
};

// Sorted by id for the lookup.
constexpr std::array kMethods = {
    FilmMethodRow{FILMMETHOD_REDRAW_NOW, false, RedrawNow},
    FilmMethodRow{FILMMETHOD_CLEAR_IMAGE, false, ClearImage},
    FilmMethodRow{FILMMETHOD_CLEAR_TEXT, false, ClearTextMethod},
    FilmMethodRow{FILMMETHOD_STOP_ACTIONS, false, StopActions},
    FilmMethodRow{FILMMETHOD_RESUME_ACTIONS, false, ResumeActions},
    FilmMethodRow{FILMMETHOD_COPY_PIXELS_TO, true, CopyPixelsTo},
    FilmMethodRow{FILMMETHOD_COPY_ALPHA_TO, true, CopyAlphaTo},
    FilmMethodRow{FILMMETHOD_COPY_MASK_TO, true, CopyMaskTo},
    FilmMethodRow{FILMMETHOD_COPY_SIZE_FROM, true, CopySizeFrom},
    FilmMethodRow{FILMMETHOD_MOVE_CHILDREN_TO, true, MoveChildrenTo},
    FilmMethodRow{FILMMETHOD_FILL_ALPHA, false, FillAlpha},
    FilmMethodRow{FILMMETHOD_REFRESH, false, Refresh},
    FilmMethodRow{FILMMETHOD_FILL_PIXELS, false, FillPixels},
    FilmMethodRow{FILMMETHOD_TRIM, false, Trim},
    FilmMethodRow{FILMMETHOD_RESET_IMAGE_RECT, false, ResetImageRectMethod},
    FilmMethodRow{FILMMETHOD_STEP_CELL_X, false, StepCellX},
    FilmMethodRow{FILMMETHOD_STEP_CELL_Y, false, StepCellY},
    FilmMethodRow{FILMMETHOD_TINT, false, Tint},
};

constexpr bool SortedById() {
    for (size_t i = 1; i < kMethods.size(); ++i) {
        if (kMethods[i - 1].id >= kMethods[i].id) return false;
    }
    return true;
}
static_assert(SortedById(), "the method rows must stay sorted by id");

const FilmMethodRow* FindMethod(int32_t id) {
    auto it = std::lower_bound(kMethods.begin(), kMethods.end(), id,
                               [](const FilmMethodRow& row, int32_t key) { return row.id < key; });
    return it != kMethods.end() && it->id == id ? &*it : nullptr;
}

}  // namespace

// Stores no LastError of its own; a failed Film lookup keeps the lookup's code.
int32_t CallFilmMethodHandler(int32_t methodId, int32_t filmId, PropValue& v) {
    Film* film = FindFilm(filmId);
    if (!film) return -1;
    const FilmMethodRow* row = FindMethod(methodId);
    if (!row) return 0;
    Film* other = nullptr;
    if (row->takesOther) {
        if (v.extra != 0) return -1;
        other = FindFilm(v.value);
        if (!other) return -1;
    }
    return row->run(*film, other, v.value);
}

}  // namespace qor
