// The text layout scene (examples/showcase/visual_novel_text.qor), played
// headless: the text box wraps its lines by itself, ruby stands in its own
// colour above its base, and the wait mark stops the typing after the
// Japanese lines.
#include <gtest/gtest.h>

#include "scene_runner.h"

namespace qorplaytest {
namespace {

const auto kScene =
    std::filesystem::path(__FILE__).parent_path() / "../../examples/showcase/visual_novel_text.qor";

constexpr int kBoxLeft = 40, kBoxTop = 205, kBoxRight = 600;
constexpr int kFirstLine = kBoxTop + 12, kLineAdvance = 36, kCell = 24;

bool IsText(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool IsRuby(const Rgb& c) { return c.r > 200 && c.g > 150 && c.b < 170 && c.r - c.b > 60; }

template <typename Pick>
int Count(const qorplay::Image& image, int left, int right, int top, int bottom, Pick pick) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += pick(At(image, x, y));
    return n;
}

int TextOnLine(const qorplay::Image& image, int line) {
    const int top = kFirstLine + line * kLineAdvance;
    return Count(image, kBoxLeft, kBoxRight, top, top + kCell, IsText);
}

TEST(VisualNovelTextScene, WrapsTypesAndPutsRubyAboveItsBase) {
    const auto dir = TestDir();
    const Played p = Play(kScene.string(), {"--out", dir.string(), "--every", "1000"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.err.find("warning"), std::string::npos) << p.err;
    const qorplay::Image stop = Load(dir / "visual_novel_text_stop.png");
    const qorplay::Image done = Load(dir / "visual_novel_text.png");

    // The Japanese sentence fills two lines of the box and stops at the mark.
    EXPECT_GT(TextOnLine(stop, 0), 500);
    EXPECT_GT(TextOnLine(stop, 1), 500);
    EXPECT_EQ(TextOnLine(stop, 2), 0);
    // After the click the English line follows, wrapped word by word into
    // three: its last holds one word.
    EXPECT_GT(TextOnLine(done, 2), 300);
    EXPECT_GT(TextOnLine(done, 3), 300);
    EXPECT_GT(TextOnLine(done, 4), 50);
    EXPECT_EQ(Count(done, kBoxLeft + 6 * kCell, kBoxRight, kFirstLine + 4 * kLineAdvance,
                    kFirstLine + 4 * kLineAdvance + kCell, IsText),
              0);

    // とうきょう over 東京 (the second and third cells), in the ruby colour,
    // in the 12 rows above the first line; no ruby over the 「 before it.
    EXPECT_GT(Count(done, kBoxLeft + kCell, kBoxLeft + 3 * kCell, kBoxTop, kFirstLine, IsRuby), 20);
    EXPECT_EQ(Count(done, kBoxLeft, kBoxLeft + kCell / 2, kBoxTop, kFirstLine, IsRuby), 0);
    EXPECT_EQ(Count(done, kBoxLeft, kBoxRight, kBoxTop, kFirstLine, IsText), 0);
}

}  // namespace
}  // namespace qorplaytest
