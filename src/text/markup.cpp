#include "text/markup.h"

#include "engine/engine_state.h"
#include "engine/notify.h"
#include "film/film.h"
#include "film/invalidation.h"
#include "qor/qor.h"
#include "text/hex_field.h"
#include "text/line_break.h"
#include "text/ruby.h"
#include "text/text_state.h"

namespace qor {
namespace {

// Pen arithmetic wraps like the 32-bit registers it was designed for.
int32_t Add(int32_t a, uint32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + b); }

int32_t Hex(const char* unit, int32_t offset, int32_t width) {
    return static_cast<int32_t>(ReadHexField(unit + offset, width));
}

int32_t NotificationCode(unsigned char code) {
    switch (code) {
        case 'P':
            return QOREVENT_MARKUP_P;
        case 'Q':
            return QOREVENT_MARKUP_Q;
        case 'R':
            return QOREVENT_MARKUP_R;
        case 'S':
            return QOREVENT_MARKUP_S;
        default:
            return QOREVENT_MARKUP_T;
    }
}

// Wrapping and ruby around a character or inline picture: the line it goes
// on before, the ruby it brings along after.
void BeginDisplayUnit(Film& film, const char* u) {
    WrapBeforeUnit(film, u);
    PlaceRubyBase(film.text.layout, film.text.penX, film.text.penY);
}

int32_t InterpretRuby(Film& film, const char* u) {
    if (u[0] == kRubyBegin) {
        BeginRubyGroup(film, u + 1);
    } else {
        EndRubyGroup(film);
    }
    return 0;
}

// Applies the whole unit at `u` (its length already checked); the step's result.
int32_t Interpret(Film& film, const char* u) {
    TextState& text = film.text;
    unsigned char first = static_cast<unsigned char>(u[0]);
    if (IsRubyCode(first, GrammarOf(text.layout))) return InterpretRuby(film, u);
    switch (first) {
        case '\n':
            text.penX = 0;
            text.penY = Add(text.penY, static_cast<uint32_t>(text.lineAdvance));
            text.layout.previousCode = 0;
            return 0;
        case 'A':
            ResetTextStyle(text);
            return 0;  // reading goes on at the start of the emptied text
        case 'B':
            return Hex(u, 1, 8);
        case 'C':
            SetTextAttribute(text, kTextCharWait, Hex(u, 1, 4));
            return 0;
        case 'D': {
            uint32_t colour =
                ReadHexField(u + 1, 2) + ReadHexField(u + 3, 2) * 0x100u + ReadHexField(u + 5, 2) * 0x10000u;
            SetTextAttribute(text, kTextColor, static_cast<int32_t>(colour));
            return 0;
        }
        case 'E':
            SetTextFaceBytes(text, u + 3,
                             ReadHexField(u + 1, 2));  // a name that cannot be copied changes nothing
            return 0;
        case 'F':
            SetTextAttribute(text, kTextFontHeight, Hex(u, 1, 3));
            return 0;
        case 'G':
            SetTextAttribute(text, kTextAdvance, Hex(u, 1, 3));
            return 0;
        case 'H':
            SetTextAttribute(text, kTextLineAdvance, Hex(u, 1, 3));
            return 0;
        case 'I':
            SetTextAttribute(text, kTextPenX, Hex(u, 1, 4));
            return 0;
        case 'J':
            SetTextAttribute(text, kTextPenY, Hex(u, 1, 4));
            return 0;
        case 'K':
            text.penX = Add(text.penX, ReadHexField(u + 1, 4));
            return 0;
        case 'L':
            text.penY = Add(text.penY, ReadHexField(u + 1, 4));
            return 0;
        case 'M': {
            int32_t left = Hex(u, 1, 3), top = Hex(u, 4, 3), right = Hex(u, 7, 3), bottom = Hex(u, 10, 3);
            BeginDisplayUnit(film, u);
            // Without a picture Film the unit still takes its place and counts,
            // as CountDisplayUnits counted it.
            if (const Film* picture = FindFilm(Engine().markupImageFilm)) {
                DrawPicture(film, *picture, left, top, right, bottom);
            }
            text.penX = Add(text.penX, static_cast<uint32_t>(right) - static_cast<uint32_t>(left));
            ++text.shownCount;
            TypeRubyShare(film);
            return text.charWait;
        }
        case 'N':
            ClearImagePlanes(&film);
            text.penX = 0;
            text.penY = 0;
            ResetLayoutProgress(text.layout);
            // The cleared page must reach the parent too, or it keeps the old one.
            InvalidateInParent(&film);
            MarkDirty(&film);
            ++text.shownCount;
            return 0;
        case 'O':
            return -1;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
        case 'T':
            PostNotification(NotificationCode(first), film.id, Hex(u, 1, 8));
            return 0;
        default:
            BeginDisplayUnit(film, u);
            DrawGlyph(film, first << 8 | static_cast<unsigned char>(u[1]));
            text.penX = Add(text.penX, static_cast<uint32_t>(text.advance));
            ++text.shownCount;
            TypeRubyShare(film);
            return text.charWait;
    }
}

}  // namespace

int32_t StepMarkup(Film& film) {
    TextState& text = film.text;
    int32_t result = 0;
    if (!TextAtEnd(text) && text.buffer != nullptr) {
        const char* unit = text.buffer + text.readPos;
        int64_t length = MarkupUnitLength(unit, text.length - text.readPos, GrammarOf(text.layout));
        if (length == 0) {
            text.readPos = text.length;  // cut short by the end: nothing more can be read
        } else {
            text.readPos += static_cast<int32_t>(length);  // before acting: 'A' starts reading anew
            result = Interpret(film, unit);
        }
    }
    if (TextAtEnd(text)) text.shownCount = text.totalCount;
    return result;
}

int32_t MarkupStep(int32_t filmId) {
    Film* film = FindFilm(filmId);
    if (film == nullptr || (film->type & FILMTYPE_TEXT) == 0) return -1;
    return StepMarkup(*film);
}

}  // namespace qor
