// Arbitrary markup, given to a text Film in two pieces that may split any
// unit: the interpreter must read only the text it holds, end on it, and
// leave the counts agreeing; the count of each piece must stay inside it.
// The first byte also picks the layout: wrapping and the ruby codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "film/film.h"
#include "qor/host.h"
#include "qor/qor.h"
#include "text/markup.h"
#include "text/text_state.h"

namespace {

Film* film = nullptr;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void RunToEnd(qor::TextState& t) {
    // Every step consumes a byte or ends the text.
    for (int32_t steps = 0; !qor::TextAtEnd(t); ++steps) {
        Check(steps <= t.length);
        qor::StepMarkup(*film);
    }
    Check(t.readPos == t.length && t.shownCount == t.totalCount);
}

// The piece in an allocation that ends at its terminator.
char* Piece(const uint8_t* data, size_t size) {
    char* piece = static_cast<char*>(std::malloc(size + 1));
    std::memcpy(piece, data, size);
    piece[size] = '\0';
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QorUseManualClock(1);
    if (InitializeQOR() != 0) std::abort();
    const int32_t picture = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
    const int32_t text = AddFilm(FILMTYPE_WORD_TEXT);
    const int32_t size[2] = {64, 48};
    SetFilmProp(picture, FILMPROP_IMAGE_SIZE, size);
    SetFilmProp(text, FILMPROP_SIZE, size);
    SetFilmProp(text, FILMPROP_IMAGE_SIZE, size);
    SetFilmProp(text, FILMPROP_PARENT, &picture);
    SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &picture);
    film = qor::FindFilm(text);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const size_t split = 1 + data[0] % size;
    qor::TextState& t = film->text;
    qor::ResetTextStyle(t);
    t.layout.wrap = data[0] % 3;
    t.layout.ruby = (data[0] & 4) != 0;

    // The first piece alone, in a buffer of exactly its size.
    char* first = Piece(data + 1, split - 1);
    const int32_t counted = qor::CountDisplayUnits(first, qor::GrammarOf(t.layout));
    std::free(t.buffer);
    t.length = static_cast<int32_t>(std::strlen(first));
    t.buffer = first;
    t.capacity = t.length + 1;
    t.totalCount = counted;
    RunToEnd(t);

    // Then the rest appended to it.
    char* second = Piece(data + split, size - split);
    qor::AppendText(t, second);
    std::free(second);
    RunToEnd(t);
    return 0;
}
