// The live window's keys, pressed through the key handler itself.
#include "preview_control.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "run.h"

namespace {

using qorplay::PreviewAction;
using qorplay::PreviewControl;
using qorplay::PreviewKey;
using K = PreviewKey;

// Feeds key sequences to a PreviewControl and checks the pause, the speed and the action the last
// key returns, then checks the texts made from that state. Keys act in two ways: some change the
// control itself, others only hand an action back to the window. The title, the snapshot path and
// the help are checked without a window as well.
struct KeyCase {
    const char* name;
    std::vector<PreviewKey> keys;
    bool paused;
    double speed;
    PreviewAction last;  // what the last key asks of the window
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PreviewKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PreviewKeys, LeaveThePreviewInTheirState) {
    const KeyCase& c = GetParam();
    PreviewControl control;
    PreviewAction last = PreviewAction::None;
    // Earlier actions are overwritten, so a case states only what its final key asks for.
    for (const PreviewKey key : c.keys) last = control.Press(key);
    EXPECT_EQ(control.paused, c.paused);
    // Exact comparison works because the speeds are powers of two from 0.25 to 4, which a double
    // holds exactly.
    EXPECT_EQ(control.Speed(), c.speed);
    EXPECT_EQ(last, c.last);
}

// Speed stops at its limits: four presses of plus go 1, 2, 4, 4, 4. Plus, plus, minus goes 2, 4,
// 2.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PreviewKeys,
    ::testing::Values(
        KeyCase{"SpacePauses", {K::Space}, true, 1, PreviewAction::None},
        KeyCase{"SpaceAgainResumes", {K::Space, K::Space}, false, 1, PreviewAction::None},
        KeyCase{"RightStepsWhilePaused", {K::Space, K::Right}, true, 1, PreviewAction::Step},
        KeyCase{"RightDoesNothingWhilePlaying", {K::Right}, false, 1, PreviewAction::None},
        KeyCase{"PlusDoubles", {K::Plus}, false, 2, PreviewAction::None},
        KeyCase{"FastestIsFourTimes", {K::Plus, K::Plus, K::Plus, K::Plus}, false, 4, PreviewAction::None},
        KeyCase{"SlowestIsAQuarter", {K::Minus, K::Minus, K::Minus}, false, 0.25, PreviewAction::None},
        KeyCase{"MinusUndoesPlus", {K::Plus, K::Plus, K::Minus}, false, 2, PreviewAction::None},
        KeyCase{"RestartKeepsPauseAndSpeed", {K::Space, K::Plus, K::R}, true, 2, PreviewAction::Restart},
        KeyCase{"F2Saves", {K::F2}, false, 1, PreviewAction::SaveFrame},
        KeyCase{"EscapeQuits", {K::Escape}, false, 1, PreviewAction::Quit},
        KeyCase{"AnyOtherKeyIsAReadersClick", {K::Space, K::Other}, true, 1, PreviewAction::Click}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewTitle, ShowsFrameSceneTimePauseAndSpeed) {
    PreviewControl control;
    // The directory is dropped and 1386 ms is rounded to 1.39 s; a running preview at normal speed
    // adds nothing more.
    EXPECT_EQ(qorplay::PreviewTitle("dir/scene.qor", 42, 1386, control), "scene.qor  frame 42  1.39 s");
    control.Press(K::Space);
    control.Press(K::Minus);
    EXPECT_EQ(qorplay::PreviewTitle("scene.qor", 7, 231, control),
              "scene.qor  frame 7  0.23 s  paused  0.5x");
}

TEST(PreviewSnapshot, IsNamedAfterTheSceneAndTheFrame) {
    EXPECT_EQ(qorplay::SnapshotPath("out", "dir/intro.qor", 42), "out/intro_frame_00042.png");
    // An empty directory becomes "./", and the frame number is padded to five digits.
    EXPECT_EQ(qorplay::SnapshotPath("", "intro.qor", 7), "./intro_frame_00007.png");
}

TEST(PreviewHelp, ListsEveryKey) {
    const char* argv[] = {"qorplay", "--help"};
    std::ostringstream out, err;
    ASSERT_EQ(qorplay::Main(2, argv, out, err), 0);
    // The spaces around R keep a capital R inside some word from passing for the key.
    for (const char* key : {"space", "right arrow", "  R ", "+ and -", "F2", "Escape", "any other key"})
        EXPECT_NE(out.str().find(key), std::string::npos) << key;
}

}  // namespace
