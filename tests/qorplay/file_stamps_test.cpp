// --watch: what counts as a change of the scene's files.
#include "file_stamps.h"

#include <gtest/gtest.h>

#include <fstream>

#include "parser.h"
#include "scene_runner.h"

namespace qorplaytest {
namespace {

namespace fs = std::filesystem;

// Alters files between calls of Changed() and checks which alterations are reported, then checks
// which files a scene is said to depend on. Each step relies on the one before, since a report
// also takes the new state as the one to compare with next.
TEST(FileStamps, NoticeANewTimeASizeAVanishingAndAReturn) {
    const fs::path file = TestDir() / "scene.qor";
    std::ofstream(file) << "print 1\n";
    qorplay::FileStamps stamps({file.string()});
    EXPECT_FALSE(stamps.Changed());

    // Moving the stamp by hand avoids waiting for the file system's clock to tick.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    EXPECT_TRUE(stamps.Changed());
    EXPECT_FALSE(stamps.Changed()) << "a change is reported once";

    // Same time, other size: an editor that keeps the time stamp.
    const auto time = fs::last_write_time(file);
    // The file grows from 8 bytes to 9. The temporary stream closes at the semicolon, so restoring
    // the old time comes after the last write.
    std::ofstream(file) << "print 12\n";
    fs::last_write_time(file, time);
    EXPECT_TRUE(stamps.Changed());

    fs::remove(file);
    EXPECT_TRUE(stamps.Changed());
    std::ofstream(file) << "print 1\n";
    EXPECT_TRUE(stamps.Changed());
}

TEST(SceneFiles, AreTheSceneAndThePngFilesItLoadsOnce) {
    const fs::path dir = TestDir();
    qorplay::Image one;
    one.width = one.height = 1;
    one.rgba = {1, 2, 3, 255};
    std::string error;
    ASSERT_TRUE(qorplay::WriteRgbaPng((dir / "dot.png").string(), one, &error)) << error;
    const std::string scene = WriteScene(R"(
InitializeQOR
display screen 8 8
film a FILMTYPE_WORD_IMAGE screen 0 0
picture a png "dot.png"
film b FILMTYPE_WORD_IMAGE screen 0 0
picture b png "dot.png"
mask b box 8 8 #ffffff 255
)");
    const qorplay::ParseResult parsed = qorplay::ParseSceneFile(scene, {});
    ASSERT_TRUE(parsed.ok()) << parsed.errors[0];
    const std::vector<std::string> files = qorplay::SceneFiles(parsed.program);
    // Two Films load dot.png, yet it is listed once, after the scene.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], scene);
    EXPECT_TRUE(fs::equivalent(files[1], dir / "dot.png"));
}

}  // namespace
}  // namespace qorplaytest
