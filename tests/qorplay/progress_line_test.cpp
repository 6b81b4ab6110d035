// The progress line: percent and time left whenever the run's length is known.
#include "progress_line.h"

#include <gtest/gtest.h>

#include "frame_writer.h"
#include "parser.h"
#include "scene_runner.h"

namespace qorplaytest {
namespace {

// Checks the wording of the progress line for given numbers, then plays a scene whose end depends
// on an event and compares its final line with a length measured beforehand. Measuring comes first
// and must leave no files, since the real run then writes its own.
TEST(ProgressText, GivesShareAndTimeLeftOnlyWithALength) {
    // Without a length the ETA is left out too, although 4.0 is passed in.
    EXPECT_EQ(qorplay::ProgressText(40, -1, 1320, 4.0), "frame 40  1.32 s");
    // One of 120 is 0.83 percent and shows as 0%, so the share is cut, not rounded. An ETA of -1
    // is left out, while 0 is shown.
    EXPECT_EQ(qorplay::ProgressText(1, 120, 33, -1), "frame 1/120  0.03 s  0%");
    EXPECT_EQ(qorplay::ProgressText(40, 120, 1320, 4.0), "frame 40/120  1.32 s  33%  ETA 4 s");
    EXPECT_EQ(qorplay::ProgressText(10, 1000, 330, 297.4), "frame 10/1000  0.33 s  1%  ETA 4:57");
    EXPECT_EQ(qorplay::ProgressText(120, 120, 3960, 0), "frame 120/120  3.96 s  100%  ETA 0 s");
}

TEST(MeasureFrames, GiveTheLengthOfARunThatWaitsForEvents) {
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
save "saved.png"
)");
    const qorplay::ParseResult parsed = qorplay::ParseSceneFile(scene, {});
    ASSERT_TRUE(parsed.ok()) << parsed.errors[0];
    qorplay::Options options;
    options.outDir = TestDir().string();
    const int64_t measured = qorplay::MeasureFrames(parsed.program, options);
    EXPECT_FALSE(std::filesystem::exists(TestDir() / "saved.png")) << "measuring writes nothing";

    // On a terminal the run's progress line ends at the length measured.
    const std::string dir = (TestDir() / "frames").string();
    const char* argv[] = {"qorplay", "--out", dir.c_str(), scene.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(qorplay::Main(4, argv, out, err, true), 0) << err.str();
    const std::string all = err.str(), total = "/" + std::to_string(measured) + " ";
    // The line is rewritten after each '\r', so the text behind the last one is its final state.
    // With no '\r' found, npos + 1 is 0 and the whole text is taken.
    const std::string last = all.substr(all.rfind('\r') + 1);
    EXPECT_TRUE(last.starts_with("qorplay: frame " + std::to_string(measured) + total)) << last;
    EXPECT_NE(last.find("100%"), std::string::npos) << last;
    EXPECT_TRUE(std::filesystem::exists(TestDir() / "frames" / "saved.png"));
    // It counts the frames written.
    EXPECT_TRUE(std::filesystem::exists(TestDir() / "frames" / qorplay::FrameFileName(measured)));
    EXPECT_FALSE(std::filesystem::exists(TestDir() / "frames" / qorplay::FrameFileName(measured + 1)));
}

}  // namespace
}  // namespace qorplaytest
