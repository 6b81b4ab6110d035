// The progress line: percent and time left whenever the run's length is known.
#include "progress_line.h"

#include <gtest/gtest.h>

#include "parser.h"
#include "scene_runner.h"

namespace qorplaytest {
namespace {

TEST(ProgressText, GivesShareAndTimeLeftOnlyWithALength) {
    EXPECT_EQ(qorplay::ProgressText(40, -1, 1320, 2.0), "frame 40  1.32 s");
    EXPECT_EQ(qorplay::ProgressText(40, 120, 1320, 2.0), "frame 40/120  1.32 s  33%  ETA 4 s");
    EXPECT_EQ(qorplay::ProgressText(10, 1000, 330, 3.0), "frame 10/1000  0.33 s  1%  ETA 4:57");
    EXPECT_EQ(qorplay::ProgressText(120, 120, 3960, 6.0), "frame 120/120  3.96 s  100%  ETA 0 s");
}

TEST(MeasureFrames, CountsTheFramesOfARunThatWaitsForEvents) {
    const std::string scene = WriteScene(R"(
InitializeQOR
SetQORProp QORPROP_AUTO_REDRAW 1
display screen 16 16
film ball FILMTYPE_WORD_ALPHA_IMAGE screen 0 0
picture ball circle 4 4 #ffffff 1
action mover ball
  ACTOP_ANIM_PAIR_TO FILMPROP_POSITION 10 10 500ms
  ACTOP_END
end
CallActMethod mover ACTMETHOD_PLAY
wait QOREVENT_SCRIPT_END from mover
wait 3 frames
save "never.png"
)");
    const qorplay::ParseResult parsed = qorplay::ParseSceneFile(scene, {});
    ASSERT_TRUE(parsed.ok()) << parsed.errors[0];
    qorplay::Options options;
    options.outDir = TestDir().string();
    const int64_t measured = qorplay::MeasureFrames(parsed.program, options);
    EXPECT_FALSE(std::filesystem::exists(TestDir() / "never.png")) << "measuring writes nothing";

    const auto dir = TestDir() / "frames";
    ASSERT_EQ(Play(scene, {"--out", dir.string()}).status, 0);
    int64_t written = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        written += e.path().filename().string().starts_with("frame_");
    EXPECT_EQ(measured, written);
}

}  // namespace
}  // namespace qorplaytest
