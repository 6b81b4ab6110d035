#pragma once
// A host for the tests: starts the engine on the manual clock with a
// notification window, and stops it again, so every test runs frame-exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qor/host.h"
#include "qor/qor.h"

namespace qortest {

constexpr uint32_t kNotifyMessage = 0x8001;

class EngineTest : public ::testing::Test {
protected:
    // Settings applied before InitializeQOR; tests may change them in their
    // constructor.
    int32_t maxFilms = 16;
    int32_t maxDisplays = 2;
    int32_t maxActions = 16;
    int32_t fps = 30;

    void SetUp() override;
    void TearDown() override;

    // Advances the manual clock by one frame interval n times.
    void RunFrames(int n);
    // Every message the window holds, oldest first.
    std::vector<QorMessage> TakeMessages();

    QorHandle window = 0;
    int32_t frameMs = 33;
};

// A display of the given size presenting into a fresh memory device context.
struct Display {
    int32_t film = -1;
    QorHandle dc = 0;
};
Display MakeDisplay(int32_t width, int32_t height);

// The 3 bytes (blue, green, red) of a pixel in a device context's picture.
struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};
Bgr PixelAt(QorHandle dc, int32_t x, int32_t y);

int32_t SetInt(int32_t film, int32_t prop, int32_t value);
int32_t SetPair(int32_t film, int32_t prop, int32_t first, int32_t second);
int32_t GetInt(int32_t film, int32_t prop);
// The PixelBuffer behind FILMPROP_PIXELS, FILMPROP_ALPHA or FILMPROP_MASK; a
// failed read fails the test and gives nullptr.
PixelBuffer* Plane(int32_t film, int32_t prop);

}  // namespace qortest
