// Image properties: plane sizes, the addresses of the planes handed to the
// host, and the links through which a Film shows another Film's planes.
#include "engine/engine_state.h"
#include "film/film_prop_rows.h"
#include "film/invalidation.h"
#include "qor/qor.h"

namespace qor {

void ReadImageDc(Film& film, PropValue& v) { v.address = film.image.pixels.memoryDc; }
void ReadPixelsAddress(Film& film, PropValue& v) {
    // The address of the plane's record inside the Film, not of its pixel bytes, so it stays the
    // same across a resize and is valid only while the Film lives.
    v.address = reinterpret_cast<intptr_t>(&film.image.pixels);
}
void ReadAlphaAddress(Film& film, PropValue& v) { v.address = reinterpret_cast<intptr_t>(&film.image.alpha); }
void ReadMaskAddress(Film& film, PropValue& v) { v.address = reinterpret_cast<intptr_t>(&film.image.mask); }

int32_t WriteImageSize(Film& film, PropValue& v) {
    // The size goes into the record first because ResizeImage takes it from there: value is the
    // width, extra the height.
    film.image.imageWidth = v.value;
    film.image.imageHeight = v.extra;
    ResizeImage(film.image, (film.type & FILMTYPE_ALPHA) != 0 ? 1 : 0);
    film.planesHeldChildren = film.firstChild != nullptr ? 1 : 0;
    RecomposeFromChildren(&film);
    return 0;
}

int32_t WriteMaskSize(Film& film, PropValue& v) {
    film.image.maskWidth = v.value;
    film.image.maskHeight = v.extra;
    ResizeMask(film.image);
    return 0;
}

// The size the mask plane really has, which a refused size leaves as it was.
void ReadMaskSize(Film& film, PropValue& v) {
    v.value = film.image.mask.clipWidth;
    v.extra = film.image.mask.clipHeight;
}

int32_t WriteImageMaskSize(Film& film, PropValue& v) {
    FilmImage& image = film.image;
    image.imageWidth = image.maskWidth = v.value;
    image.imageHeight = image.maskHeight = v.extra;
    ResizeImage(image, 0);
    ResizeMask(image);
    RecomposeFromChildren(&film);
    return 0;
}

int32_t WriteImageMaskOrigin(Film& film, PropValue& v) {
    FilmImage& image = film.image;
    // One pair moves both origins, so (32, 0) leaves image and mask each starting at column 32,
    // row 0.
    image.originX = image.maskOriginX = v.value;
    image.originY = image.maskOriginY = v.extra;
    return 0;
}

int32_t WriteSourceImage(Film& film, PropValue& v) {
    FilmImage& image = film.image;
    // A nonzero extra means no Film is named, as when a single value is packed from null; the Film
    // then shows its own planes again.
    if (v.extra != 0) {
        image.sourcePixels = &image.pixels;
        image.sourceAlpha = &image.alpha;
        return 0;
    }
    Film* other = FindFilm(v.value);
    if (!other) return -1;
    // Unlinking does not clear this, so true says only that links may exist.
    Engine().anySourceLinks = true;
    // Pointers into the other Film's record, not copies: later changes to its planes show here,
    // and the links must not outlive that Film.
    image.sourcePixels = &other->image.pixels;
    image.sourceAlpha = &other->image.alpha;
    return 0;
}

int32_t WriteSourceMask(Film& film, PropValue& v) {
    FilmImage& image = film.image;
    if (v.extra != 0) {
        image.sourceMask = &image.mask;
        return 0;
    }
    Film* other = FindFilm(v.value);
    // A failed lookup returns before anything is written, so the earlier mask link stays.
    if (!other) return -1;
    Engine().anySourceLinks = true;
    image.sourceMask = &other->image.mask;
    return 0;
}

}  // namespace qor
