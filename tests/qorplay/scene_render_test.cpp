// Scenes played headless, their frames read back: what a viewer would see.
#include <gtest/gtest.h>

#include "frame_writer.h"
#include "scene_runner.h"

namespace qorplaytest {
namespace {

// Plays small scenes through the real player into a directory of their own and reads single pixels
// of the PNG files back. The scenes use flat colours and known positions, so a pixel tells which
// Film lies on top there. Named saves catch chosen moments, while the numbered frames show which
// frames are written and how they are counted. The transition cases share one scene and insert
// their effect into its middle.
const Rgb kBackground{0x20, 0x40, 0x80};
const Rgb kWhite{255, 255, 255};

// A background, a ball an Action moves from (10, 10) to (150, 60) and a text
// box an Action types into; saved before and after.
const char kMovingScene[] = R"(
InitializeQOR
SetQORProp QORPROP_AUTO_REDRAW 1
display screen 200 150
film bg FILMTYPE_WORD_IMAGE screen 0 0
picture bg box 200 150 #204080 255
film ball FILMTYPE_WORD_ALPHA_IMAGE screen 10 10
picture ball circle 20 20 #ffffff 1
film box FILMTYPE_WORD_TEXT screen 10 110 180 30
SetFilmProp box FILMPROP_TEXT "F018G018テスト"
action mover ball
  ACTOP_ANIM_PAIR_TO FILMPROP_POSITION 150 60 300ms
  ACTOP_END
end
action typer box
  ACTOP_TYPE_TEXT
  ACTOP_END
end
wait 2 frames
save "start.png"
CallActMethod mover ACTMETHOD_PLAY
CallActMethod typer ACTMETHOD_PLAY
wait QOREVENT_SCRIPT_END from mover
wait 2 frames
save "moved.png"
)";

// Bright pixels inside the text box's rectangle.
int TextCoverage(const qorplay::Image& image) {
    int bright = 0;
    // These bounds repeat the box Film's place in the scene, 180 x 30 at (10, 110), and have to
    // change with it. The background's red is only 0x20, so the limit of 160 counts glyph pixels
    // and not the ground.
    for (int y = 110; y < 140; ++y)
        for (int x = 10; x < 190; ++x)
            if (At(image, x, y).r > 160) ++bright;
    return bright;
}

TEST(QorplayRender, BackgroundSpriteAndTextShowWhereTheyShould) {
    const auto dir = TestDir() / "out";
    const Played p = Play(WriteScene(kMovingScene), {"--out", dir.string()});
    ASSERT_EQ(p.status, 0) << p.err;

    const qorplay::Image start = Load(dir / "start.png"), moved = Load(dir / "moved.png");
    // The size is settled before At reads fixed positions from the picture.
    ASSERT_EQ(start.width, 200);
    ASSERT_EQ(start.height, 150);
    for (const qorplay::Image* image : {&start, &moved}) {
        // Both points lie clear of the ball's path and of the text box, so they show background
        // before and after the move.
        EXPECT_EQ(At(*image, 190, 5), kBackground);
        EXPECT_EQ(At(*image, 100, 100), kBackground);
    }
    // The ball is 20 pixels wide, so its middle goes from (20, 20) to (160, 70).
    EXPECT_EQ(At(start, 20, 20), kWhite);
    EXPECT_EQ(At(moved, 20, 20), kBackground);
    EXPECT_EQ(At(moved, 160, 70), kWhite);
    // The typing Action has not been played when the first picture is saved, so the box must still
    // be empty.
    EXPECT_EQ(TextCoverage(start), 0);
    EXPECT_GT(TextCoverage(moved), 40) << "the typed text should cover part of the box";

    // Every frame was written as well, numbered from 1, the first one
    // already composed.
    EXPECT_EQ(At(Load(dir / "frame_00001.png"), 190, 5), kBackground);
    EXPECT_NE(p.out.find("frames written to"), std::string::npos) << p.out;
}

TEST(QorplayRender, TwoRunsGiveIdenticalFiles) {
    const std::string scene = WriteScene(kMovingScene);
    const auto a = TestDir() / "a", b = TestDir() / "b";
    ASSERT_EQ(Play(scene, {"--out", a.string()}).status, 0);
    ASSERT_EQ(Play(scene, {"--out", b.string()}).status, 0);
    int files = 0;
    // Each file of the first run is compared byte for byte with its namesake in the second.
    for (const auto& entry : std::filesystem::directory_iterator(a)) {
        ++files;
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(b / entry.path().filename())) << entry.path().filename();
    }
    // Without this a run that wrote nothing would pass, as the loop would compare no files.
    EXPECT_GT(files, 10);
}

TEST(QorplayRender, FramesOptionCountsTheFramesWritten) {
    // --frames 5 is five written frames, the first black one left out;
    // --every 2 writes the first, third and fifth of them.
    const struct {
        const char* every;
        int files;
    } cases[] = {{"1", 5}, {"2", 3}};
    for (const auto& c : cases) {
        const auto dir = TestDir() / (std::string("every") + c.every);
        const Played p =
            Play(WriteScene(kMovingScene), {"--out", dir.string(), "--frames", "5", "--every", c.every});
        ASSERT_EQ(p.status, 0) << p.err;
        // Files are numbered by what is written, not by frame: with every second of five frames
        // the names run from 1 to 3, and a number 4 must not exist.
        EXPECT_TRUE(std::filesystem::exists(dir / qorplay::FrameFileName(c.files))) << c.every;
        EXPECT_FALSE(std::filesystem::exists(dir / qorplay::FrameFileName(c.files + 1))) << c.every;
        EXPECT_NE(p.out.find(std::to_string(c.files) + " frames written"), std::string::npos) << p.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "moved.png")) << "the run ends after five frames";
    }
}

TEST(QorplayRender, DisplayComposedAtOnceKeepsTheFirstFrame) {
    // The scene composes its display before the first wait, so the first frame is not a black one
    // to be left out. Three frames waited for therefore give three files, the first already
    // showing the background.
    const auto dir = TestDir() / "out";
    const Played p = Play(WriteScene(R"(
InitializeQOR
display screen 16 16
film bg FILMTYPE_WORD_IMAGE screen 0 0
picture bg box 16 16 #204080 255
CallFilmMethod screen FILMMETHOD_REDRAW_NOW
wait 3 frames
)"),
                          {"--out", dir.string()});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(At(Load(dir / "frame_00001.png"), 8, 8), kBackground);
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_00003.png"));
}

TEST(QorplayRender, SpriteSheetShowsOneCellAtATime) {
    // Cells of 10 x 10 alternate red and green; the Film's frame is one cell.
    const auto dir = TestDir() / "out";
    // The sheet is 40 x 10 but its Film shows only 10 x 10 at (20, 20). Stepping one cell in x
    // keeps the Film in place and moves the green cell under it.
    const Played p = Play(WriteScene(R"(
InitializeQOR
SetQORProp QORPROP_AUTO_REDRAW 1
display screen 64 48
film bg FILMTYPE_WORD_IMAGE screen 0 0
picture bg box 64 48 #204080 255
film sheet FILMTYPE_WORD_ALPHA_IMAGE screen 20 20 10 10
picture sheet checker 40 10 10 #ff0000 #00ff00
wait 2 frames
save "cell0.png"
action step sheet
  ACTOP_CALL_METHOD FILMMETHOD_STEP_CELL_X 1
  ACTOP_END
end
CallActMethod step ACTMETHOD_PLAY
wait 3 frames
save "cell1.png"
)"),
                          {"--out", dir.string()});
    ASSERT_EQ(p.status, 0) << p.err;
    const qorplay::Image cell0 = Load(dir / "cell0.png"), cell1 = Load(dir / "cell1.png");
    // (25, 25) is the middle of the shown cell, red before the step and green after it.
    EXPECT_EQ(At(cell0, 25, 25), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(cell1, 25, 25), (Rgb{0, 255, 0}));
    for (const qorplay::Image* image : {&cell0, &cell1}) {
        // x 35 is five pixels past the right edge and x 15 five before the left; the next cell
        // would show at 35 if the sheet were not clipped.
        EXPECT_EQ(At(*image, 35, 25), kBackground) << "the frame clips the sheet";
        EXPECT_EQ(At(*image, 15, 25), kBackground);
    }
}

// A red picture handed over to a blue one by a transition on a stage Film.
struct Transition {
    const char* name;
    const char* setup;  // installs the effect; `go` runs it, ending with QOREVENT_SCRIPT_END
};

// Each setup has to define an Action named go that lasts 660 ms, because the shared scene plays it
// by that name and saves its middle picture after 330 ms. In mask_wipe go runs on the new Film
// while tick changes a property of the stage over the same time.
const Transition kTransitions[] = {
    {"crossfade", R"(
SetFilmProp stage FILMPROP_EFFECT_PARAM1 256
SetFilmProp stage FILMPROP_REDRAW_FUNCS funcs(REDRAWFUNC_CROSSFADE)
action go stage
  ACTOP_ANIM_TO FILMPROP_EFFECT_PARAM1 0 660ms
  ACTOP_END
end
)"},
    {"crossfade_simd", R"(
SetFilmProp stage FILMPROP_EFFECT_PARAM1 256
SetFilmProp stage FILMPROP_REDRAW_FUNCS funcs(REDRAWFUNC_CROSSFADE_SIMD)
action go stage
  ACTOP_ANIM_TO FILMPROP_EFFECT_PARAM1 0 660ms
  ACTOP_END
end
)"},
    {"mask_wipe", R"(
mask new gradient 64 48 #000000 #ffffff horizontal
SetFilmProp new FILMPROP_EFFECT_LEVEL 32
SetFilmProp new FILMPROP_EFFECT_PARAM1 288
SetFilmProp stage FILMPROP_REDRAW_FUNCS funcs(REDRAWFUNC_MASK_WIPE)
action go new
  ACTOP_ANIM_TO FILMPROP_EFFECT_PARAM1 0 660ms
  ACTOP_END
end
action tick stage
  ACTOP_ANIM_BY FILMPROP_EFFECT_PARAM3 660 660ms
  ACTOP_END
end
CallActMethod tick ACTMETHOD_PLAY
)"},
};

// Shows the effect's name in test output rather than the struct's pointers.
void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

class QorplayTransition : public ::testing::TestWithParam<Transition> {};

TEST_P(QorplayTransition, MidpointLiesBetweenBothEnds) {
    // The new Film has no parent at first, so before.png holds the old picture alone. It is
    // inserted only after that save, and the setup text follows so that it can refer to both
    // Films.
    const std::string scene = std::string(R"(
InitializeQOR
SetQORProp QORPROP_AUTO_REDRAW 1
display screen 64 48
film stage FILMTYPE_WORD_IMAGE screen 0 0 64 48
film old FILMTYPE_WORD_IMAGE stage 0 0
picture old box 64 48 #ff0000 255
film new FILMTYPE_WORD_IMAGE
picture new box 64 48 #0000ff 255
wait 2 frames
save "before.png"
SetFilmProp new FILMPROP_INSERT_BEFORE old
)") + GetParam().setup + R"(
CallActMethod go ACTMETHOD_PLAY
wait 330ms
save "middle.png"
wait QOREVENT_SCRIPT_END from go
wait 2 frames
save "after.png"
)";
    const auto dir = TestDir() / "out";
    const Played p = Play(WriteScene(scene), {"--out", dir.string()});
    ASSERT_EQ(p.status, 0) << p.err;
    const qorplay::Image before = Load(dir / "before.png"), middle = Load(dir / "middle.png"),
                         after = Load(dir / "after.png");
    int fromOld = 0, fromNew = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The ends must be pure red and pure blue in every pixel; the first wrong one stops
            // the test, as the counts below would mean little.
            ASSERT_EQ(At(before, x, y), (Rgb{255, 0, 0}));
            ASSERT_EQ(At(after, x, y), (Rgb{0, 0, 255}));
            const Rgb m = At(middle, x, y);
            // Neither picture has green, so no mixture of the two may have any.
            EXPECT_EQ(m.g, 0);
            // The counters take pixels that have left red and pixels that have not reached blue. A
            // blend such as (128, 0, 127) counts in both, while a wipe may fill them from
            // different parts of the picture.
            if (m != Rgb{255, 0, 0}) ++fromOld;
            if (m != Rgb{0, 0, 255}) ++fromNew;
        }
    }
    EXPECT_GT(fromOld, 0) << "the midpoint still shows the old picture everywhere";
    EXPECT_GT(fromNew, 0) << "the midpoint already shows the new picture everywhere";
}

INSTANTIATE_TEST_SUITE_P(Effects, QorplayTransition, ::testing::ValuesIn(kTransitions),
                         [](const auto& info) { return std::string(info.param.name); });

// A mask wipe's progress lives on the child, which marks only the wiped Film;
// the wipe on a Film below the display must still reach the screen.
TEST(QorplayRender, MaskWipeBelowTheDisplayReachesTheScreen) {
    const auto dir = TestDir() / "out";
    // The wipe is first shown at rest for two frames. Then one property of the new Film is set,
    // with no Action on the stage, so that change alone has to bring about the redraw.
    const Played p = Play(WriteScene(R"(
InitializeQOR
SetQORProp QORPROP_AUTO_REDRAW 1
display screen 64 48
film stage FILMTYPE_WORD_IMAGE screen 0 0 64 48
film old FILMTYPE_WORD_IMAGE stage 0 0
picture old box 64 48 #ff0000 255
film new FILMTYPE_WORD_IMAGE
picture new box 64 48 #0000ff 255
mask new gradient 64 48 #000000 #ffffff horizontal
wait 2 frames
SetFilmProp new FILMPROP_INSERT_BEFORE old
SetFilmProp new FILMPROP_EFFECT_PARAM1 256
SetFilmProp stage FILMPROP_REDRAW_FUNCS funcs(REDRAWFUNC_MASK_WIPE)
wait 2 frames
SetFilmProp new FILMPROP_EFFECT_PARAM1 0
wait 3 frames
save "wiped.png"
)"),
                          {"--out", dir.string()});
    ASSERT_EQ(p.status, 0) << p.err;
    // The middle of the picture must have turned blue; red here would mean the old composition was
    // still on the screen.
    EXPECT_EQ(At(Load(dir / "wiped.png"), 32, 24), (Rgb{0, 0, 255}));
}

}  // namespace
}  // namespace qorplaytest
