/*
 * Drives the same benchmark scene through the engine's exports, with Films for display,
 * background, sprites and text. The constructor configures and starts the engine, builds the Films
 * and draws once; ready_ is set only when it gets to the end. Frame changes Film properties, has
 * the display redrawn at once and, if asked, moves the manual clock on by one frame.
 */
#include <algorithm>

#include "frames/hosts.h"
#include "host/host_films.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qorframes {

namespace {

constexpr int32_t kFps = 30;
// Integer division makes this 33 milliseconds.
constexpr uint32_t kFrameMs = 1000 / kFps;

using qorbench::AddSizedFilm;
using qorbench::Call;
using qorbench::Paint;
using qorbench::SetInt;
using qorbench::SetPair;

}  // namespace

QorHost::QorHost(const SceneShape& shape, int32_t threads) : shape_(shape) {
    // The handles live in a fixed array, so a scene with more sprites than it holds is refused
    // before the engine is touched.
    if (shape.sprites > static_cast<int32_t>(std::size(sprites_)) || QorUseManualClock(1) != 0) return;
    // Display, background and text take three places besides the sprites, which leaves one spare.
    // The settings are made before InitializeQOR.
    const int32_t maxFilms = shape.sprites + 4, fps = kFps;
    SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms);
    SetQORSetting(QORSETTING_FPS, &fps);
    SetQORSetting(QORSETTING_COMPOSE_THREADS, &threads);
    if (InitializeQOR() != 0) return;
    display_ = AddFilm(FILMTYPE_WORD_DISPLAY);
    dc_ = QorCreateMemoryDc(shape.width, shape.height);
    SetFilmProp(display_, FILMPROP_TARGET_DC, &dc_);
    SetPair(display_, FILMPROP_SIZE, shape.width, shape.height);
    SetPair(display_, FILMPROP_IMAGE_SIZE, shape.width, shape.height);
    background_ = AddSizedFilm(FILMTYPE_WORD_IMAGE, display_, 0, 0, shape.width, shape.height);
    // The background is opaque, so no alpha function is passed.
    Paint(background_, BackgroundColour, nullptr);
    for (int32_t i = 0; i < shape.sprites; ++i) {
        const Point p = SpriteAt(shape, i, 0);
        sprites_[i] = AddSizedFilm(FILMTYPE_WORD_ALPHA_IMAGE, display_, p.x, p.y, shape.side, shape.side);
        Paint(
            sprites_[i], [i](int32_t x, int32_t y, int32_t c) { return SpriteColour(i, x, y, c); },
            [&shape](int32_t x, int32_t y) { return SpriteAlpha(shape, x, y); });
    }
    const Box box = TextBox(shape);
    text_ = AddSizedFilm(FILMTYPE_WORD_TEXT, display_, box.x, box.y, box.w, box.h);
    const std::string page = Page();
    SetFilmProp(text_, FILMPROP_TEXT, page.c_str());
    Call(display_, FILMMETHOD_REDRAW_NOW);
    QorAdvanceClock(kFrameMs);
    ready_ = true;
}

// The engine stops before the DC that its display draws to is deleted. The test on dc_ covers a
// constructor that returned early.
QorHost::~QorHost() {
    TerminateQOR();
    if (dc_) QorDeleteDc(dc_);
    QorUseManualClock(0);
}

void QorHost::Frame(Change change, bool present) {
    ++frame_;
    switch (change) {
        case Change::kWhole:
            Call(background_, FILMMETHOD_REFRESH);
            // A whole frame also moves every sprite, so it goes on into the next case.
            [[fallthrough]];
        case Change::kAllMove:
            for (int32_t i = 0; i < shape_.sprites; ++i) {
                const Point p = SpriteAt(shape_, i, frame_);
                SetPair(sprites_[i], FILMPROP_POSITION, p.x, p.y);
            }
            break;
        case Change::kOneSprite: {
            const Point p = SpriteAt(shape_, 0, 0);
            // Sprite 0 alternates between its frame 0 position and 4 pixels to the right of it,
            // following the parity of frame_.
            SetPair(sprites_[0], FILMPROP_POSITION, p.x + (frame_ % 2 ? 4 : 0), p.y);
            break;
        }
        case Change::kGlyph:
            // A full page starts over, as a text box does.
            typed_ = typed_ % (kColumns * kLines) + 1;
            if (typed_ == 1) {
                Call(text_, FILMMETHOD_CLEAR_TEXT);
                const std::string page = Page();
                SetFilmProp(text_, FILMPROP_TEXT, page.c_str());
            }
            // The page is already set in full; raising the count from, say, 7 to 8 types one more
            // character.
            SetInt(text_, FILMPROP_TEXT_COUNT, typed_);
            break;
    }
    Call(display_, FILMMETHOD_REDRAW_NOW);
    if (present) QorAdvanceClock(kFrameMs);
}

}  // namespace qorframes
