#pragma once
// The two hosts of the end-to-end frames. Each builds the scene, then makes
// one change per frame and brings its picture up to date.
//
// QorHost drives the engine through its exports as a host does, in the
// draining mode: the change and FILMMETHOD_REDRAW_NOW compose on the calling
// thread, then one frame of the manual clock has the worker present the
// changed area into the display's device context (or, for the composition
// alone, does not).
//
// PixmanHost composes the same scene into its own x8r8g8b8 surface with
// pixman's 32-bit fast paths (SRC for the background, over_8888_8888 for
// the sprites, a solid colour through an a8 mask for the text), redrawing
// the damaged rectangle: the whole frame when every sprite moves, the old
// and new place of one sprite, the cell of one character. Its surface is
// its screen, so it presents nothing.
#include <cstdint>
#include <memory>

#include "frames/scene.h"

namespace qorframes {

class QorHost {
  public:
    QorHost(const SceneShape& shape, int32_t threads);
    ~QorHost();
    bool Ready() const { return ready_; }
    // present false: the change and the composition only, on this thread.
    void Frame(Change change, bool present = true);

  private:
    SceneShape shape_;
    bool ready_ = false;
    int32_t display_ = -1, background_ = -1, text_ = -1;
    int32_t sprites_[1024];
    intptr_t dc_ = 0;
    int64_t frame_ = 0;
    int32_t typed_ = 0;
};

class PixmanHost {
  public:
    explicit PixmanHost(const SceneShape& shape);
    ~PixmanHost();
    void Frame(Change change);

  private:
    struct Images;
    SceneShape shape_;
    std::unique_ptr<Images> images_;
    int64_t frame_ = 0;
    int32_t typed_ = 0;
};

}  // namespace qorframes
