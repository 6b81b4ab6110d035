// The live window: refused without a display; under a display (Xvfb in the
// suite), it plays, also while a video is written.
#include "window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "scene_runner.h"
#include "video_encoder.h"

namespace qorplaytest {
namespace {

const char kScene[] = R"(
InitializeQOR
SetQORProp QORPROP_AUTO_REDRAW 1
display screen 32 24
film bg FILMTYPE_WORD_IMAGE screen 0 0
picture bg box 32 24 #204080 255
wait 2 frames
)";

class NoDisplay : public ::testing::TestWithParam<const char*> {};

// SDL's stand-in drivers open "windows" nobody can see: a scene would wait
// for a click for ever.
TEST_P(NoDisplay, ExitsWithStatusOneAndSaysSo) {
    if (!qorplay::WindowAvailable()) GTEST_SKIP() << "built without SDL2";
    setenv("SDL_VIDEODRIVER", GetParam(), 1);
    const Played p = Play(WriteScene(kScene), {"--window"});
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.err.find("no display"), std::string::npos) << p.err;
}

INSTANTIATE_TEST_SUITE_P(StandInDrivers, NoDisplay, ::testing::Values("offscreen", "dummy"));

TEST(WindowWithDisplay, PlaysTheFramesAskedFor) {
    if (!qorplay::WindowAvailable()) GTEST_SKIP() << "built without SDL2";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const auto dir = TestDir() / "out";
    const std::string video = (TestDir() / "scene.apng").string();
    std::vector<std::string> args{"--window", "--frames", "3", "--out", dir.string()};
    if (qorplay::VideoAvailable()) args.insert(args.end(), {"--video", video});
    const Played p = Play(WriteScene(kScene), args);
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(At(Load(dir / "frame_00001.png"), 5, 5), (Rgb{0x20, 0x40, 0x80}));
    if (qorplay::VideoAvailable()) {
        EXPECT_NE(p.out.find("written to " + video), std::string::npos) << p.out;
    }
}

}  // namespace
}  // namespace qorplaytest
