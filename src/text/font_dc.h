#pragma once
// A memory device context with a TextState's font selected, for the life of
// one character: made and put back as the glyph service expects.
#include "platform/gdi.h"
#include "platform/handle.h"

namespace qor {

class FontDc {
  public:
    explicit FontDc(platform::Handle font)
        : dc_(platform::CreateCompatibleDC()), previous_(platform::SelectObject(dc_, font)) {}
    ~FontDc() {
        platform::SelectObject(dc_, previous_);
        platform::DeleteDC(dc_);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;

    platform::Handle dc() const { return dc_; }

  private:
    platform::Handle dc_;
    platform::Handle previous_;
};

}  // namespace qor
