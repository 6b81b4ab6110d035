// Arbitrary markup appended in arbitrary pieces to a text Film on a display,
// through the exports: shown by counts, typed by an Action and composed, with
// inline pictures from a live, a removed or a missing Film. Shown units never
// exceed the units held, and the engine's tables stay intact.
#include "fuzz_host.h"

namespace {

using qorfuzz::Bytes;
using qorfuzz::Check;

int32_t Get(int32_t film, int32_t prop) {
    int32_t out[2] = {0, 0};
    GetFilmProp(film, prop, out);
    return out[0];
}

void SetInt(int32_t film, int32_t prop, int32_t value) { SetFilmProp(film, prop, &value); }

void SetPair(int32_t film, int32_t prop, int32_t a, int32_t b) {
    const int32_t pair[2] = {a, b};
    SetFilmProp(film, prop, pair);
}

void Append(int32_t action, int32_t word) { CallActMethod(action, ACTMETHOD_APPEND_WORD, &word); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qorfuzz::StartEngineOnce();
    Bytes in{data, size};
    static intptr_t dc = QorCreateMemoryDc(96, 64);

    const int32_t display = AddFilm(FILMTYPE_WORD_DISPLAY);
    SetFilmProp(display, FILMPROP_TARGET_DC, &dc);
    SetPair(display, FILMPROP_SIZE, 96, 64);
    SetPair(display, FILMPROP_IMAGE_SIZE, 96, 64);
    const int32_t text = AddFilm(FILMTYPE_WORD_TEXT);
    SetFilmProp(text, FILMPROP_PARENT, &display);
    const int32_t w = 1 + in.U8() % 120, h = 1 + in.U8() % 80;
    SetPair(text, FILMPROP_SIZE, w, h);
    SetPair(text, FILMPROP_IMAGE_SIZE, w, h);
    SetInt(text, FILMPROP_TEXT_HEIGHT, 4 + in.U8() % 28);
    int32_t picture = AddFilm(FILMTYPE_WORD_ALPHA_IMAGE);
    SetPair(picture, FILMPROP_IMAGE_SIZE, 16, 16);
    const int32_t fill = 0x00FF8040, opaque = 255;
    CallFilmMethod(picture, FILMMETHOD_FILL_PIXELS, &fill);
    CallFilmMethod(picture, FILMMETHOD_FILL_ALPHA, &opaque);
    SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &picture);

    const int32_t action = AddAction();
    SetActProp(action, ACTPROP_TARGET, &text);
    Append(action, ACTOP_TYPE_TEXT);
    Append(action, ACTOP_END);

    while (!in.Empty()) {
        const uint8_t op = in.U8();
        switch (op % 10) {
            case 0:
            case 1:
            case 2: {  // a piece of markup; a zero byte ends it early
                char piece[33];
                const size_t n = in.U8() % 32;
                for (size_t i = 0; i < n; ++i) piece[i] = static_cast<char>(in.U8());
                piece[n] = 0;
                SetFilmProp(text, FILMPROP_TEXT, piece);
                break;
            }
            case 3:
                SetInt(text, FILMPROP_TEXT_COUNT, in.Value());
                break;
            case 4:
                CallActMethod(action, op & 0x10 ? ACTMETHOD_RESUME : ACTMETHOD_PLAY, nullptr);
                [[fallthrough]];
            case 5:
                ProgressAction(in.U8() * 8);
                break;
            case 6:  // start over, keeping or clearing the pixels
                if (op & 0x10)
                    SetFilmProp(text, FILMPROP_TEXT, nullptr);
                else
                    CallFilmMethod(text, FILMMETHOD_CLEAR_TEXT, nullptr);
                break;
            case 7: {
                static constexpr int32_t kAttributes[] = {
                    FILMPROP_TEXT_HEIGHT,       FILMPROP_TEXT_ADVANCE, FILMPROP_TEXT_LINE_ADVANCE,
                    FILMPROP_TEXT_WAIT,         FILMPROP_TEXT_X,       FILMPROP_TEXT_Y,
                    FILMPROP_TEXT_OUTLINE_WIDTH};
                const int32_t prop = in.Pick(kAttributes);
                int32_t value = in.Value();
                if (prop == FILMPROP_TEXT_HEIGHT) value %= 64;  // large cells only cost time
                if (prop == FILMPROP_TEXT_OUTLINE_WIDTH) {  // 5 and over are refused; a shadow comes along
                    SetPair(text, FILMPROP_TEXT_SHADOW_OFFSET, (value >> 8) % 9 - 4, (value >> 16) % 9 - 4);
                    value %= 6;
                }
                SetInt(text, prop, value);
                break;
            }
            case 8:  // the picture source goes, or points elsewhere
                if (op & 0x10) {
                    RemoveFilm(picture);
                    picture = -1;
                } else {
                    const int32_t id = in.Id(qorfuzz::kMaxFilms);
                    SetQORProp(QORPROP_MARKUP_IMAGE_FILM, &id);
                    const int32_t fallback = op >> 5 & 1;
                    SetQORProp(QORPROP_GLYPH_FALLBACK, &fallback);
                }
                break;
            default:
                CallFilmMethod(display, FILMMETHOD_REDRAW_NOW, nullptr);
                QorAdvanceClock(33);
                break;
        }
        const int32_t shown = Get(text, FILMPROP_TEXT_COUNT), total = Get(text, FILMPROP_TEXT_TOTAL);
        Check(shown >= 0 && shown <= total);
    }
    CallFilmMethod(display, FILMMETHOD_REDRAW_NOW, nullptr);
    qorfuzz::ResetEngine();
    return 0;
}
